#include "platform/desktop/DescriptorWatch.h"

#include <QSocketNotifier>

namespace mirvale {

CDescriptorWatch::CDescriptorWatch(int descriptor, Task onReadable)
    : m_notifier(std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read)) {
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, std::move(onReadable));
}

CDescriptorWatch::~CDescriptorWatch() = default;

}  // namespace mirvale
