#pragma once

typedef struct _xmlNode xmlNode;

namespace bm {

// Takes out of the tree under root what never is article text: scripts,
// styles, embedded objects, form controls, hidden elements, comments and
// processing instructions.
void removeNoise(xmlNode* root);

}  // namespace bm
