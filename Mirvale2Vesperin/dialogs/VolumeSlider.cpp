#include "Mirvale2Vesperin/dialogs/VolumeSlider.h"

#include <QSignalBlocker>

#include "Mirvale2Vesperin/resources/ResourceIds.h"
#include "shared/Settings.h"

namespace mirvale {
namespace {

constexpr int STEPS = 20;
constexpr int PAGES = 5;

}  // namespace

CVolumeSlider::CVolumeSlider(QWidget* parent, CAudioDevice& audioDevice)
    : CCustomSliderCtrl(parent), m_audioDevice(audioDevice) {
    SetBitmaps(IDB_VOLUME_CHANNEL, IDB_VOLUME_THUMB, IDB_VOLUME_THUMB_FOCUSED);
    setAccessibleName("音量");
    connect(this, &QSlider::valueChanged, this, [this](int volume) {
        if (m_mixer) m_audioDevice.MixerSetVolume(*m_mixer, static_cast<std::uint32_t>(volume));
    });
}

// Opened for each call, because both the chosen device and its volume may have changed since the last one.
void CVolumeSlider::showEvent(QShowEvent*) {
    m_mixer = m_audioDevice.MixerOpen(GetPlayDevice(), CAudioDevice::MIXER_TYPE_PLAY);
    if (!m_mixer) return;

    const QSignalBlocker onlyReading(this);
    setRange(static_cast<int>(m_mixer->dwMinimum), static_cast<int>(m_mixer->dwMaximum));
    setSingleStep((maximum() - minimum()) / STEPS);
    setPageStep((maximum() - minimum()) / PAGES);
    if (const auto volume = m_audioDevice.MixerGetVolume(*m_mixer)) setValue(static_cast<int>(*volume));
}

void CVolumeSlider::hideEvent(QHideEvent*) {
    m_mixer.reset();
}

}  // namespace mirvale
