#pragma once

typedef struct _xmlNode xmlNode;

namespace bm {

// Takes out of the tree under root what never is article text: scripts,
// styles, embedded objects, form controls, hidden elements, comments and
// processing instructions. A hidden or embedded element that holds more
// prose than all the page shows besides stays: it is the page's text.
void removeNoise(xmlNode* root);

}  // namespace bm
