// How the form dialogs make their controls, so that all of them look and behave alike. Every control gets an object
// name, by which tests and assistive tools find it, and belongs to the layout that it is put in. UI thread only.
#pragma once

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <initializer_list>

#include "MirvaleCommon/controls/SkinText.h"
#include "platform/Mailbox.h"
#include "platform/Text.h"

namespace mirvale {

class CMyPhoneBook;

inline constexpr char NO_ACCESS_KEY = 0;

// Names the dialog and lets it block its parent alone, so that a popup can still be answered. Takes the layout over.
// Where the screen is too small for the whole form, it scrolls, and the dialog with its buttons stays on the screen.
void SetUpForm(QDialog& dialog, const char* name, Text title, QLayout* layout);
// The largest client area that a window of the widget's screen can have with its frame still on the screen.
QSize RoomOnScreen(const QWidget& widget);

// Alt and this letter press a button or focus a field. Japanese captions have no letter to underline, so the tool tip
// tells it.
void SetAccessKey(QWidget& control, char letter);
void SetTabOrder(std::initializer_list<QWidget*> controls);

QLabel* MakeLabel(Text text);
// A label in smaller, quieter type.
QLabel* MakeNote(Text text);
QLineEdit* MakeEdit(const char* name, int maxCharacters, char accessKey);
QComboBox* MakeCombo(const char* name, char accessKey);
// "グループなし" and the book's twenty folders, each at the index of its number.
QComboBox* MakeFolderCombo(const char* name, const CMyPhoneBook& book, char accessKey);
// Enter presses it while it has the focus; it is the dialog's default button only after setDefault().
QPushButton* MakeButton(const char* name, Text caption, char accessKey, Task onClick);
QCheckBox* MakeCheckBox(const char* name, Text caption, bool checked, char accessKey);
// A check box drawn as a switch, which reads "ON" or "OFF".
QCheckBox* MakeToggle(const char* name, bool on, char accessKey);

// A white panel with a title, around `content`.
QWidget* MakeGroup(const char* name, Text title, QLayout* content);
QFormLayout* MakeFields();
// The label also becomes the control's accessible name.
void AddField(QFormLayout& fields, Text label, QWidget* control, std::initializer_list<QWidget*> beside = {});
// A null among the controls is stretchable space.
QHBoxLayout* MakeRow(std::initializer_list<QWidget*> controls);
QVBoxLayout* MakeColumn(std::initializer_list<QWidget*> controls);

std::string TrimmedText(const QLineEdit& edit);

}  // namespace mirvale
