#pragma once

#include "settings/parse_list.h"

class QListWidget;

namespace bm {

// toParse as the window shows it: each list item shows a site's name and
// carries its catalogue row number.
class ParseListBox : public ParseList {
public:
    explicit ParseListBox(QListWidget& list) : m_list(list) {}

    int count() const override;
    QueueEntry entry(int index) const override;
    void add(const std::string& name) override;
    void setRow(int index, int row) override;
    void remove(int index) override;
    void clear() override;

private:
    void checkIndex(int index) const;

    QListWidget& m_list;
};

}  // namespace bm
