/*
 * Key tests and grid checks shared by the charge grids. Keys count as Enter or Escape only without
 * modifiers, so Shift+Enter is not Enter. hasLines and total read the FlexGrid through TextMatrix
 * from row 1 on; row 0 is never read. mayCloseOnEscape uses hasLines to skip its question when
 * nothing has been typed.
 */
#include "posting/ChargeGrid.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MsgBox.h"
#include "posting/ChargeAmounts.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace ChargeGrid {

namespace {

bool isPlainKey(QEvent* event, std::initializer_list<int> keys)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad modifier is masked out so that the keypad's Enter counts the same as Return.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    for (int k : keys)
        if (key->key() == k)
            return true;
    return false;
}

bool hasLines(const FlexGrid& grid)
{
    // Only columns 1 to 4 are checked, and only those the grid has. A row with text only in later
    // columns is not a line.
    for (int row = 1; row < grid.Rows(); ++row)
        for (int col = 1; col <= 4 && col < grid.Cols(); ++col)
            if (!grid.TextMatrix(row, col).trimmed().isEmpty())
                return true;
    return false;
}

} // namespace

bool isEnter(QEvent* event)
{
    return isPlainKey(event, {Qt::Key_Return, Qt::Key_Enter});
}

bool isEscape(QEvent* event)
{
    return isPlainKey(event, {Qt::Key_Escape});
}

double total(const FlexGrid& grid, bool describedOnly)
{
    double sum = 0;
    for (int row = 1; row < grid.Rows(); ++row)
        if (!describedOnly || !grid.TextMatrix(row, 3).trimmed().isEmpty())
            sum += ChargeAmounts::amountValue(grid.TextMatrix(row, 4));
    return sum;
}

bool mayCloseOnEscape(const FlexGrid& grid, const QWidget* box)
{
    QString typed;
    if (const auto* edit = qobject_cast<const QLineEdit*>(box))
        typed = edit->text();
    else if (const auto* list = qobject_cast<const QComboBox*>(box))
        typed = list->currentText();
    // With a blank box and no lines there is nothing to lose, so the window closes without asking.
    if (typed.trimmed().isEmpty() && !hasLines(grid))
        return true;
    // No is the default: Escape then Enter keeps the lines.
    return MsgBox(QStringLiteral("The charge lines have not been saved. Close the window and lose them?"), MsgIcon::Question,
                  MsgButtons::YesNo, QStringLiteral("Message"), MsgResult::No)
        == MsgResult::Yes;
}

} // namespace ChargeGrid
