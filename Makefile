# The two commands of a fresh machine: `make play` and `make test`.
JOBS ?= $(shell nproc)
TESSALINE := build/release/tessaline

.PHONY: play test deps release debug asan fuzz bench clean

deps:
	@tools/install-deps

release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

play: release
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display found. Headless run: $(TESSALINE) --headless --frames 600 --screenshot out.png"; \
	else \
	  $(TESSALINE); \
	fi

debug: deps
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)

test: debug
	ctest --preset debug -j $(JOBS)

asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan -j $(JOBS)

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

bench: release
	@for b in build/release/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build
