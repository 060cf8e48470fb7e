/*
 * Carries dialog calls from a worker thread to the thread of context_ and brings the answers back.
 * Each override wraps its call in a lambda and passes it to ask, which picks the direct or the
 * blocking route. That thread must be running an event loop, or the caller never wakes.
 */
#include "app/ui/marshalled_dialogs.h"

#include <QMetaObject>
#include <QThread>

template <typename Question>
auto MarshalledDialogs::ask(Question question) -> decltype(question()) {
  using Answer = decltype(question());
  // A blocking queued call to one's own thread would deadlock.
  if (QThread::currentThread() == context_->thread()) return question();
  // A void answer can't be held in a variable, so it takes its own branch.
  if constexpr (std::is_void_v<Answer>) {
    QMetaObject::invokeMethod(context_, question, Qt::BlockingQueuedConnection);
  } else {
    // Capturing locals by reference works because this thread sleeps until the lambda has run.
    Answer answer{};
    QMetaObject::invokeMethod(
        context_, [&answer, &question] { answer = question(); }, Qt::BlockingQueuedConnection);
    return answer;
  }
}

void MarshalledDialogs::showMessage(const std::string& text, const std::string& caption) {
  ask([&] { dialogs_.showMessage(text, caption); });
}

bool MarshalledDialogs::askYesNo(const std::string& text, const std::string& caption) {
  return ask([&] { return dialogs_.askYesNo(text, caption); });
}

std::optional<std::filesystem::path> MarshalledDialogs::openFile(const std::filesystem::path& folder,
                                                                 const std::string& filter) {
  return ask([&] { return dialogs_.openFile(folder, filter); });
}

std::optional<COLORREF> MarshalledDialogs::chooseColour(COLORREF initial) {
  return ask([&] { return dialogs_.chooseColour(initial); });
}

std::optional<std::filesystem::path> MarshalledDialogs::saveFile(const std::filesystem::path& folder,
                                                                 const std::string& filter,
                                                                 const std::string& defaultExtension) {
  return ask([&] { return dialogs_.saveFile(folder, filter, defaultExtension); });
}
