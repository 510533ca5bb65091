/*
 * Stores the queue in a QListWidget. Each item's text is the site name and its kRowRole data is
 * the catalogue row.
 */
#include "parse_list_box.h"

#include <QListWidget>

#include "text/failure.h"

namespace bm {

namespace {
constexpr int kRowRole = Qt::UserRole;
}

int ParseListBox::count() const {
    return m_list.count();
}

QueueEntry ParseListBox::entry(int index) const {
    checkIndex(index);
    const QListWidgetItem* item = m_list.item(index);
    return {item->text().toStdString(), item->data(kRowRole).toInt()};
}

void ParseListBox::add(const std::string& name) {
    auto* item = new QListWidgetItem(QString::fromStdString(name));
    // A new item starts at row 0 until setRow sets its real row.
    item->setData(kRowRole, 0);
    m_list.addItem(item);
}

void ParseListBox::setRow(int index, int row) {
    checkIndex(index);
    m_list.item(index)->setData(kRowRole, row);
}

void ParseListBox::remove(int index) {
    checkIndex(index);
    // takeItem only detaches the item from the list, so the item is deleted here.
    delete m_list.takeItem(index);
}

void ParseListBox::clear() {
    m_list.clear();
}

void ParseListBox::checkIndex(int index) const {
    // Every indexed call checks the index first. For example, index 3 on 3 items throws an
    // invalid-argument Failure.
    if (index < 0 || index >= m_list.count()) {
        throw Failure(failure::kInvalidArgument, "Invalid list index " + std::to_string(index));
    }
}

}  // namespace bm
