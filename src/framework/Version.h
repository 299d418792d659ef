#pragma once
#include <array>
#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace Lib {

// A dotted version number of two to four components (major.minor[.build[.revision]]).
// A missing component counts lower than any present one: 1.0 < 1.0.0 < 1.0.1 < 1.1.
class Version {
public:
    Version() = default;
    Version(int major, int minor) : parts_{major, minor, -1, -1} {}
    Version(int major, int minor, int build) : parts_{major, minor, build, -1} {}
    Version(int major, int minor, int build, int revision) : parts_{major, minor, build, revision} {}

    // Two to four non-negative decimal components separated by "."; nothing on any other text.
    static std::optional<Version> Parse(std::string_view text);

    int Major() const { return parts_[0]; }
    int Minor() const { return parts_[1]; }
    int Build() const { return parts_[2]; }
    int Revision() const { return parts_[3]; }

    std::string ToString() const;

    friend std::strong_ordering operator<=>(const Version&, const Version&) = default;
    friend bool operator==(const Version&, const Version&) = default;

private:
    std::array<int, 4> parts_{0, 0, -1, -1};
};

}  // namespace Lib
