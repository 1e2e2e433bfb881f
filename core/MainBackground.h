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

    // Read when first wanted: the window is shown only after the login.
    const QPixmap& picture() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    mutable QPixmap m_picture;
    mutable bool m_pictureRead = false;
};

// The program's own icon (several sizes), made once for the run.
QIcon velmoraIcon();
