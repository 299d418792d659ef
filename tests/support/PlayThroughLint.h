#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

// Checks that the shipped content can be played through: what the scripts read is written
// somewhere, every world-map position can be unlocked from the start, and every GUI button a
// clip moves ends on screen. Each takes texts, so that a test can feed it a small bad example.
namespace PlayThroughLint {

// Variable names a script reads with getVar and writes with setVar (literal names only).
struct VarUse {
    std::set<std::string> read, written;
};
VarUse ScanScript(const std::string& text);
// The names a "data/sys/default_var" text creates.
std::set<std::string> DefaultVars(const std::string& xml);
// "<script>: reads <name>, which nothing writes" for each read no script or default writes.
std::vector<std::string> UnwrittenReads(const std::map<std::string, std::string>& scripts,
                                        const std::string& default_var_xml);

// "<pos> cannot be reached" for each position of a position-graph text that cannot be reached
// from the positions unlocked at the start over positions whose "_unlocked" variable is set by
// some script.
std::vector<std::string> UnreachablePositions(const std::string& poslink_xml,
                                              const std::map<std::string, std::string>& scripts,
                                              const std::string& default_var_xml);

// "<model> <clip>: <node> ends at (x, y)" for each node named "*_bt" whose position a clip moves
// and whose end straddles an edge of the GUI camera's view at the widest supported shape (19.5:9,
// which shows the least height); one parked wholly outside is taken as hidden.
std::vector<std::string> ButtonsOffScreen(const std::string& model_path);

}  // namespace PlayThroughLint
