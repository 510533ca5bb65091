#pragma once

#include <libxml/tree.h>

namespace bm {

// Visits root and every node under it in document order without recursion,
// since broken pages give trees many thousands of levels deep. enter(node)
// says whether to visit the node's children; leave(node) runs after them
// (also for a node whose children were skipped). Neither may unlink nodes:
// collect them and change the tree after the walk.
template <typename Enter, typename Leave>
void walkTree(xmlNode* root, Enter&& enter, Leave&& leave) {
    xmlNode* node = root;
    while (node) {
        if (enter(node) && node->type == XML_ELEMENT_NODE && node->children) {
            node = node->children;
            continue;
        }
        for (;;) {
            leave(node);
            if (node == root) return;
            if (node->next) {
                node = node->next;
                break;
            }
            node = node->parent;
        }
    }
}

}  // namespace bm
