#pragma once
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace Engine::Xml {

// Content nests a handful of levels; a file far deeper is damaged or made up, and the readers
// walk their trees recursively.
inline constexpr int MAX_DEPTH = 64;

// Parses XML text; comments are kept as nodes, whitespace-only text is dropped.
// Throws ResourceError naming the source and the offset on malformed text, and naming the source
// when elements nest deeper than MAX_DEPTH.
std::shared_ptr<pugi::xml_document> Parse(std::string_view text, std::string_view sourceName);

// Whether nodes below root nest more than limit levels (root's children are level 1). Walks
// without recursion.
bool TooDeep(const pugi::xml_node& root, int limit);

// The name without its namespace prefix; "#comment" for comments, "#text" for text.
std::string_view LocalName(const pugi::xml_node& node);

// All descendant text, untrimmed.
std::string InnerText(const pugi::xml_node& node);

// The node (or, for a document, its children) as indented XML without a declaration.
std::string WriteFragment(const pugi::xml_node& node);

}  // namespace Engine::Xml
