/*
 * Puts the sound library's error numbers into words and picks out the passing ones.
 */
#include "platform/sound/SoundTypes.h"

#include <pulse/def.h>
#include <pulse/error.h>

namespace mirvale {

// The header repeats these numbers without the library's headers; a mismatch stops the build.
static_assert(SOUND_OK == PA_OK && SOUND_NO_DEVICE == PA_ERR_NOENTITY && SOUND_TOO_LARGE == PA_ERR_TOOLARGE);

std::optional<std::string> SoundErrorText(SoundError error) {
    const char* text = pa_strerror(error);
    return text ? std::optional<std::string>(text) : std::nullopt;
}

bool IsPassingSoundError(SoundError error) {
    return error == PA_ERR_BUSY || error == PA_ERR_TOOLARGE || error == PA_ERR_IO;
}

}  // namespace mirvale
