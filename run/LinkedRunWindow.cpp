#include "run/LinkedRunWindow.h"

#include <utility>

namespace larkspire {

LinkedRunWindow::LinkedRunWindow(HandOverLink::Waker wake, int timeoutSeconds)
    : timeoutSeconds_(timeoutSeconds), link_(std::move(wake))
{}

bool LinkedRunWindow::HandOver(const std::function<void()>& step) { return link_.HandOver(step); }

bool LinkedRunWindow::Post(std::function<void()> step) { return link_.Post(std::move(step)); }

}  // namespace larkspire
