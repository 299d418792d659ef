/*
 * Wraps pugixml for the content readers. Parse builds the document and rejects malformed or overly
 * deep input by throwing, so a tree it returns stays within MAX_DEPTH and recursion such as
 * AppendText's is bounded. The other functions read names and text from nodes or print them back.
 */
#include "engine/content/Xml.h"

#include <sstream>

#include "engine/content/Resources.h"

namespace Engine::Xml {

std::shared_ptr<pugi::xml_document> Parse(std::string_view text, std::string_view sourceName) {
    auto doc = std::make_shared<pugi::xml_document>();
    auto result = doc->load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_comments, pugi::encoding_utf8);
    if (!result) {
        // line of the offset, for people
        int line = 1;
        for (ptrdiff_t i = 0; i < result.offset && i < static_cast<ptrdiff_t>(text.size()); ++i)
            if (text[static_cast<size_t>(i)] == '\n') ++line;
        throw ResourceError(std::string(sourceName) + ": " + result.description() + " at line " + std::to_string(line) +
                            " (offset " + std::to_string(result.offset) + ")");
    }
    if (TooDeep(*doc, MAX_DEPTH))
        throw ResourceError(std::string(sourceName) + ": nested too deeply (over " + std::to_string(MAX_DEPTH) + " levels)");
    return doc;
}

// Walks depth first, with depth as the level of the current node: down to a first child if there
// is one, otherwise up until a sibling turns up. Text and comment nodes count as levels too, so an
// element holding text is two levels deep and exceeds a limit of 1.
bool TooDeep(const pugi::xml_node& root, int limit) {
    int depth = 0;
    pugi::xml_node node = root;
    while (node) {
        if (node.first_child()) {
            node = node.first_child();
            if (++depth > limit) return true;
            continue;
        }
        // Stopping at root keeps the walk inside its subtree when root has siblings of its own.
        while (node && node != root && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (!node || node == root) break;
        node = node.next_sibling();
    }
    return false;
}

std::string_view LocalName(const pugi::xml_node& node) {
    switch (node.type()) {
        case pugi::node_comment: return "#comment";
        case pugi::node_pcdata: return "#text";
        case pugi::node_cdata: return "#cdata-section";
        default: break;
    }
    // The view points into the document's memory, so it must not outlive the document. "a:b" gives
    // "b".
    std::string_view name = node.name();
    auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

namespace {
void AppendText(const pugi::xml_node& node, std::string& out) {
    // Joins text and CDATA in document order, going into child elements and passing over comments.
    for (auto child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            out += child.value();
        else if (child.type() == pugi::node_element)
            AppendText(child, out);
    }
}
}  // namespace

std::string InnerText(const pugi::xml_node& node) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) return node.value();
    std::string out;
    AppendText(node, out);
    return out;
}

std::string WriteFragment(const pugi::xml_node& node) {
    std::ostringstream ss;
    node.print(ss, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return ss.str();
}

}  // namespace Engine::Xml
