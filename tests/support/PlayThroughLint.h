#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// Checks that the shipped content can be played through: what the scripts read is written
// somewhere, every world-map position can be unlocked from the start, every GUI button a clip
// moves ends on screen, every button says what it does and every named icon exists. Each takes texts, so that a test can feed it a small bad example.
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

// Whether the texture at a resource path ("tex/gui/ok_bt") exists.
using TextureExists = std::function<bool(const std::string&)>;

// Problems of the buttons of GUI model texts (resource path -> text) against a
// "data/sys/gui_labels" text and the message table (key -> text): a button texture (its name
// holds "_bt") the list does not name; a "*_bt" node drawn without a texture (a bare plate); a
// texture listed with words whose message is missing or says something else than the words drawn
// (the art is out of date); a listed texture that does not exist.
std::vector<std::string> UnlabelledButtons(const std::string& labels_xml,
                                           const std::map<std::string, std::string>& gui_models,
                                           const std::map<std::string, std::string>& messages,
                                           const TextureExists& exists);

// "<id>: no icon tex/game_center/<id>" for each achievement and leaderboard id of a
// "data/sys/game_center" text whose icon does not exist.
std::vector<std::string> MissingIcons(const std::string& game_center_xml, const TextureExists& exists);

// Music problems: a music id started by a source text ("BGMPlay(\"id\"") or a script text
// ("bgmPlay(\"id\"" or with single quotes) whose clip sound/<id> does not exist
// ("<file>: music <id> has no sound/<id>"), and a scene script (stage or map) whose "enter"
// starts no music, unless the script opens a shop, whose music the shop starts
// ("<script>: enter starts no music").
std::vector<std::string> MusicProblems(const std::map<std::string, std::string>& sources,
                                       const std::map<std::string, std::string>& scripts,
                                       const std::set<std::string>& scene_scripts, const TextureExists& sound_exists);

}  // namespace PlayThroughLint
