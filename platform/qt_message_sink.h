#pragma once

#include "platform/message_sink.h"

#include <QString>

class QMessageBox;

namespace pm {

// An application-modal message box titled with the program's name: no icon,
// one OK button.
class QtMessageSink : public MessageSink {
public:
    void ShowMessage(const std::string& text) override;
};

// The width a title bar needs to show `title` whole: the title in the
// desktop's title font, bold as title bars draw it, and room for the window
// icon and up to three frame buttons, each about as wide as the bar is tall.
int TitleBarWidth(const QString& title);

// Widens a message box, once its title, text, icon and buttons are set, so
// that a window manager shows its whole title; a box sized to a short text
// alone is narrower than its title bar needs.
void FitToTitle(QMessageBox& box);

} // namespace pm
