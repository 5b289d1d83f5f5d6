// The box in which the online update asks its question. UI thread only.
#pragma once

#include "platform/Text.h"

class QWidget;

namespace mirvale {

// Modal; true for Yes.
bool AskUpdateQuestion(QWidget* owner, Text caption, Text question);

}  // namespace mirvale
