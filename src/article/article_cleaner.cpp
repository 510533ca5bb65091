#include "article/article_cleaner.h"

#include <libxml/tree.h>

#include <vector>

#include "article/article_elements.h"
#include "article/article_tree_walk.h"

namespace bm {

void removeNoise(xmlNode* root) {
    if (!root) return;
    std::vector<xmlNode*> noise;
    walkTree(
        root,
        [&](xmlNode* node) {
            if (node == root) return true;
            const bool unwanted = node->type == XML_COMMENT_NODE || node->type == XML_PI_NODE ||
                                  (node->type == XML_ELEMENT_NODE && isNoiseElement(node));
            if (unwanted) noise.push_back(node);
            return !unwanted;
        },
        [](xmlNode*) {});
    // Never inside one another: the walk does not enter what it collects.
    for (xmlNode* node : noise) {
        xmlUnlinkNode(node);
        xmlFreeNode(node);
    }
}

}  // namespace bm
