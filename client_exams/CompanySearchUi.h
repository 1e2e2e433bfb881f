#pragma once
#include <QString>
#include <functional>

class FlexGrid;
class QLineEdit;
class Recordset;

// What the two company searches (requests and results) share.
namespace CompanySearchUi {

// The last-name box: typed letters upper-cased, Enter searches, the arrow
// keys Up and Down move to the list.
void wireLastNameBox(QLineEdit* box, FlexGrid* list, std::function<void()> search);

// Lists `rs` under `heading` without signalling a row change: the first
// row chosen, or only the heading when nothing was found.
void showList(FlexGrid* list, const Recordset& rs, const QString& heading);

} // namespace CompanySearchUi
