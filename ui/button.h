#pragma once

#include <QPushButton>

// A push button that Enter and Return press while it has the focus, as
// the space bar does; no button of the window is a default button.
class TButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
