// The camera, and the conversion and drawing of pictures. The Cap... operations belong to the UI thread.
// ChangeImageBit, ChangeImageLine and DispSetImage may be called by any thread, and take turns.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "MirvaleCodec/picture/Bitmap.h"
#include "MirvaleCommon/devices/PictureSurface.h"
#include "platform/Clock.h"
#include "platform/Text.h"

namespace mirvale {

class CCamera;
class CCameraList;
class CCameraStream;
struct T_CAMERA_MODE;

class CImageDevice {
public:
    // 1920 by 1080 at 32 bits.
    static constexpr std::size_t MAX_IMAGE_SIZE = 8294400;
    // In place of a camera property's value.
    static constexpr int CAP_AUTOMATIC = -1;

    struct T_CAP_RANGE {
        int minimum = 0;
        int maximum = 0;
        int step = 0;
    };

    // Loads the camera library and looks for cameras in the background, so that the first list or open need not wait.
    // Everything works without it. Each ComInit has its ComExit.
    static void ComInit();
    static void ComExit();

    explicit CImageDevice(CClock& clock = SystemClock());
    ~CImageDevice();

    std::vector<std::string> CapGetDeviceList();

    // Opens the camera at exactly this size, at its highest rate, with 24, 16 or 12 bits a pixel. Blanks at either end
    // of the name do not count. `preview` shows every picture, stretched over the whole of it, until the camera is
    // closed.
    bool CapOpen(Text name, int width, int height, int bitCount, std::shared_ptr<CPictureSurface> preview = nullptr);
    // The newest picture, bottom row first at every depth. The first call after opening waits up to 1.8 s for one.
    // `image` is left as it was on failure; passing the same one again saves allocating.
    bool CapGetImage(Bitmap& image, std::size_t room = MAX_IMAGE_SIZE);
    bool CapClose();
    bool IsCapOpen() const { return m_bCapOpen; }

    // Leaves the camera open for its properties only, until CapClose.
    std::optional<std::vector<BitmapHeader>> CapDeviceFormatList(Text name);

    // The range of the white balance, and of the focus, if the open camera has that property.
    std::optional<T_CAP_RANGE> IsCapSetVideoProcAmp();
    std::optional<T_CAP_RANGE> IsCapSetCameraControl();
    // An automatic brightness is left as it is. What the camera does not have is passed over.
    bool CapSetVideoProcAmp(int brightness, int whiteBalance);
    bool CapSetCameraControl(int exposure, int focus);

    // From 24, 16 or 12 bits to 32, 24 or 16; the rows keep their order. In both of these `target` may be `source`, and
    // is left as it was when the source is incomplete or the result would be larger than `room`.
    bool ChangeImageBit(const Bitmap& source, int bitCount, Bitmap& target, std::size_t room = MAX_IMAGE_SIZE);
    // Reverses the order of the rows and the sign of the height.
    bool ChangeImageLine(const Bitmap& source, Bitmap& target, std::size_t room = MAX_IMAGE_SIZE);

    // Draws a picture of 32, 24, 16 or 12 bits the right way up; with `fit`, as large as it goes between grey bars.
    // False only when there is no surface or no such picture.
    bool DispSetImage(CPictureSurface* surface, const Bitmap& bitmap, bool fit, bool showFrameRate, bool recording);

private:
    std::vector<CCamera> ListCameras();
    std::optional<CCamera> SelectCamera(Text operation, Text name, PictureSize wished,
                                        std::vector<T_CAMERA_MODE>& modes);
    void CountFrame();

    CClock& m_clock;
    std::unique_ptr<CCameraList> m_pCameras;
    std::unique_ptr<CCameraStream> m_pStream;
    std::shared_ptr<CPictureSurface> m_pPreview;
    std::string m_strControlPath;
    bool m_bCapOpen = false;
    bool m_bLossLogged = false;
    BitmapHeader m_capFormat;
    Millis m_firstFramePatience{};

    std::mutex m_csDisplay;
    double m_dFrameRate = 0;
    unsigned m_dwFrameCount = 0;
    std::optional<Millis> m_dwFrameTime;
};

}  // namespace mirvale
