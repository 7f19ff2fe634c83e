#pragma once
// How a screen tells the user that something was refused or failed. An error text is shown
// as it stands; an empty one is a refusal whose hook has already told the user.
#include <QString>
#include <functional>
#include <optional>

namespace pm {

class DataGrid;

// The error box for the text; nothing for an empty text.
void ShowError(const QString& text);
// Refuses a data set operation after its hook has shown its own message.
[[noreturn]] void RefuseSilently();
// Runs an operation; an error is shown and answers false.
bool Guarded(const std::function<void()>& op);
// Runs a picker or screen opener: an error on the way (a list that cannot be read) is shown
// and nothing is opened or chosen.
template <class T>
std::optional<T> GuardedPick(const std::function<std::optional<T>()>& body)
{
    std::optional<T> chosen;
    Guarded([&] { chosen = body(); });
    return chosen;
}

// The grid's refusals (a hook that refused an edit, a post or a move) go to the error box.
void ShowRefusals(DataGrid* grid);

} // namespace pm
