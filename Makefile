# The two commands of a fresh machine: `make play` and `make test`.
JOBS ?= $(shell nproc)
TESSALINE := build/release/tessaline
# Configures a preset; a build folder left by another generator is made again.
configure = if [ -f build/$(1)/CMakeCache.txt ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' build/$(1)/CMakeCache.txt; then \
  rm -rf build/$(1); fi; cmake --preset $(1)

.PHONY: play test deps release debug asan fuzz bench clean

deps:
	@tools/install-deps

release: deps
	@$(call configure,release)
	cmake --build --preset release -j $(JOBS)

play: release
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display found. Headless run: $(TESSALINE) --headless --frames 600 --screenshot out.png"; \
	else \
	  $(TESSALINE); \
	fi

debug: deps
	@$(call configure,debug)
	cmake --build --preset debug -j $(JOBS)

test: debug
	ctest --preset debug -j $(JOBS)

asan: deps
	@$(call configure,asan)
	cmake --build --preset asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan -j $(JOBS)

fuzz: deps
	@$(call configure,fuzz)
	cmake --build --preset fuzz -j $(JOBS)

bench: release
	@for b in build/release/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build
