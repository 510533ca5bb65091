/*
 * Maps a notice's icon to a message box icon. Information, and any value not listed, gives
 * Information.
 */
#pragma once

#include "settings/notice.h"
#include "ui/dialog_services.h"

namespace bm {

inline MessageIcon messageIcon(Notice::Icon icon) {
    switch (icon) {
        case Notice::Icon::Exclamation:
            return MessageIcon::Exclamation;
        case Notice::Icon::Critical:
            return MessageIcon::Critical;
        case Notice::Icon::Information:
            break;
    }
    return MessageIcon::Information;
}

}  // namespace bm
