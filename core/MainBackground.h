#pragma once
#include <QIcon>
#include <QPixmap>
#include <QWidget>

// The main window's client area: the light grey of the form with the
// program's picture in its middle, shrunk when the window is small.
class MainBackground : public QWidget {
    Q_OBJECT
public:
    explicit MainBackground(QWidget* parent = nullptr);

    const QPixmap& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};

// The program's own icon (several sizes).
QIcon velmoraIcon();
