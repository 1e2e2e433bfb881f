#pragma once
#include <QScrollArea>

// The scroll area around a form taller than an ordinary screen allows: it is
// as wide as the form (no sideways scroll bar, nothing of the form cut off
// at its side) and as tall as the form up to `visibleHeight`, beyond which
// the form scrolls; the window cannot be made smaller than that. The window's buttons stay below it, always in view.
// Place a QScrollArea in Designer, promote it to FormScrollArea
// (platform/ui/FormScrollArea.h) and lay the form out in its widget.
class FormScrollArea : public QScrollArea {
    Q_OBJECT
    Q_PROPERTY(int visibleHeight READ visibleHeight WRITE setVisibleHeight)
public:
    static constexpr int kDefaultVisibleHeight = 600;

    explicit FormScrollArea(QWidget* parent = nullptr);

    int visibleHeight() const { return m_visibleHeight; }
    void setVisibleHeight(int height);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The form's size with the frame and the upright scroll bar around it.
    QSize around(QSize form) const;
    // A window of fixed size made when the form was built grows to what the
    // form needs once it is filled and shown.
    void fitWindow();

    int m_visibleHeight = kDefaultVisibleHeight;
};
