// CImageDevice: the camera.
#include "MirvaleCommon/devices/ImageDevice.h"

#include <algorithm>
#include <future>
#include <utility>

#include "MirvaleCommon/devices/DeviceNames.h"
#include "MirvaleCommon/devices/PixelRows.h"
#include "platform/camera/CameraControls.h"
#include "platform/camera/CameraStream.h"
#include "shared/Log.h"

namespace mirvale {
namespace {

constexpr Millis START_PATIENCE = 1000ms;
constexpr Millis FIRST_FRAME_PATIENCE = 1800ms;

// Whatever a camera sends is converted, so each of its modes is on offer at all of these.
struct T_DEPTH {
    int bitCount;
    PixelLayout layout;
};
constexpr T_DEPTH DEPTHS[] = {{24, PixelLayout::Bgr24}, {16, PixelLayout::Rgb565}, {12, PixelLayout::I420}};

struct T_FORMAT_CHOICE {
    T_CAMERA_MODE mode;
    PixelLayout layout;
};

// A list made in the background. While it lives, every other list is ready at once.
struct T_HEAD_START {
    int users = 0;
    std::future<std::unique_ptr<CCameraList>> cameras;
};

T_HEAD_START& HeadStart() {
    static T_HEAD_START headStart;
    return headStart;
}

void LogCameraError(Text operation, Text call, Text message, const std::string& detail) {
    WriteLogERR("CImageDevice::" + std::string(operation) + "()", call, message,
                detail.empty() ? std::nullopt : std::optional<Text>(detail));
}

void LogCameraError(Text operation, const T_CAMERA_ERROR& error) {
    const auto log = [&](Text call, Text message) { LogCameraError(operation, call, message, error.detail); };
    switch (error.step) {
    case T_CAMERA_ERROR::Step::Library: return log("CoCreateInstance()", "A component for cameras is not installed.");
    case T_CAMERA_ERROR::Step::Device: return log("pMoniker->BindToObject()", "The camera could not be reached.");
    case T_CAMERA_ERROR::Step::Connect:
        return log("m_pGraphBuilder->Connect()", "接続を確立する中間フィルタの組み合わせが見つからなかった。");
    case T_CAMERA_ERROR::Step::Run: return log("m_pMediaControl->Run()", "Unknown Error.");
    }
}

std::vector<std::string> NamesOf(const std::vector<CCamera>& cameras) {
    std::vector<std::string> names(cameras.size());
    std::ranges::transform(cameras, names.begin(), &CCamera::Name);
    return NumberRepeats(names);
}

// Of the modes that are larger in both directions, the one with the fewest pixels and then the fastest, for a camera
// that does not offer the size itself. Its pictures are cut to shape and scaled down.
std::optional<T_CAMERA_MODE> ChooseLarger(const std::vector<T_CAMERA_MODE>& modes, const BitmapHeader& wanted) {
    const auto pixels = [](const T_CAMERA_MODE& mode) { return static_cast<long>(mode.width) * mode.height; };
    std::optional<T_CAMERA_MODE> choice;
    for (const T_CAMERA_MODE& mode : modes) {
        if (mode.width < wanted.width || mode.height < wanted.height) continue;
        if (!choice || pixels(mode) < pixels(*choice) ||
            (pixels(mode) == pixels(*choice) && mode.FramesPerSecond() > choice->FramesPerSecond()))
            choice = mode;
    }
    return choice;
}

// The first of the fastest modes that match, else the nearest larger one. Every offer is logged; the last one with a
// star is the choice.
std::optional<T_FORMAT_CHOICE> ChooseFormat(const std::vector<T_CAMERA_MODE>& modes, const BitmapHeader& wanted) {
    std::optional<T_FORMAT_CHOICE> choice;
    int bestRate = 0;
    for (const T_CAMERA_MODE& mode : modes) {
        for (const T_DEPTH& depth : DEPTHS) {
            const int rate = mode.FramesPerSecond();
            const bool better = BitmapHeader{mode.width, mode.height, depth.bitCount} == wanted && rate > bestRate;
            if (better) {
                choice = {mode, depth.layout};
                bestRate = rate;
            }
            WriteLogLine(Format("INF\tCAPDEV [W:%4d H:%4d FPS:%3d BIT:%3d] %s", mode.width, mode.height, rate,
                                depth.bitCount, better ? "*" : "-"));
        }
    }
    const auto depth = std::ranges::find(DEPTHS, wanted.bitCount, &T_DEPTH::bitCount);
    if (choice || depth == std::end(DEPTHS)) return choice;
    const auto larger = ChooseLarger(modes, wanted);
    if (!larger) return std::nullopt;
    WriteLogLine(Format("INF\tCAPDEV [W:%4d H:%4d FPS:%3d BIT:%3d] *", larger->width, larger->height,
                        larger->FramesPerSecond(), wanted.bitCount));
    return T_FORMAT_CHOICE{*larger, depth->layout};
}

void ShowPreview(CPictureSurface& surface, int bitCount, const T_CAMERA_FRAME& frame) {
    PreparedPicture picture{.size = surface.Size()};
    if (picture.size.IsEmpty()) return;
    picture.pixels.resize(static_cast<std::size_t>(picture.size.width) * picture.size.height);
    Stretch(PixelRows::Of(frame, bitCount), {.size = picture.size}, picture);
    surface.Present(std::move(picture));
}

std::optional<CImageDevice::T_CAP_RANGE> RangeOf(const std::string& path, CameraControl control) {
    const CCameraControls controls(path);
    const auto range = controls.GetRange(control);
    if (!range || !controls.Get(control)) return std::nullopt;
    return CImageDevice::T_CAP_RANGE{range->minimum, range->maximum, range->step};
}

CCameraControls::Setting SettingOf(int value) {
    return {.value = value, .automatic = value == CImageDevice::CAP_AUTOMATIC};
}

}  // namespace

void CImageDevice::ComInit() {
    if (HeadStart().users++ > 0) return;
    HeadStart().cameras = std::async(std::launch::async, [] {
        auto cameras = std::make_unique<CCameraList>();
        CCameraStream::Preload();
        return cameras;
    });
}

void CImageDevice::ComExit() {
    if (HeadStart().users > 0 && --HeadStart().users == 0) HeadStart().cameras.get();
}

CImageDevice::CImageDevice(CClock& clock) : m_clock(clock) {}

CImageDevice::~CImageDevice() {
    CapClose();
}

std::vector<CCamera> CImageDevice::ListCameras() {
    if (!m_pCameras) m_pCameras = std::make_unique<CCameraList>();
    if (const auto error = m_pCameras->Error()) LogCameraError("CapGetDeviceList", *error);
    return m_pCameras->Cameras();
}

std::vector<std::string> CImageDevice::CapGetDeviceList() {
    return NamesOf(ListCameras());
}

std::optional<CCamera> CImageDevice::SelectCamera(Text operation, Text name, PictureSize wished,
                                                  std::vector<T_CAMERA_MODE>& modes) {
    if (m_bCapOpen) CapClose();
    if (Trim(name).empty()) return std::nullopt;
    const std::vector<CCamera> cameras = ListCameras();
    const auto position = FindDeviceName(NamesOf(cameras), name);
    if (!position) return std::nullopt;
    if (const auto error = cameras[*position].ListModes(modes, wished.width, wished.height)) {
        LogCameraError(operation, *error);
        return std::nullopt;
    }
    return cameras[*position];
}

bool CImageDevice::CapOpen(Text name, int width, int height, int bitCount, std::shared_ptr<CPictureSurface> preview) {
    std::vector<T_CAMERA_MODE> modes;
    const auto camera = SelectCamera("CapOpen", name, {width, height}, modes);
    const BitmapHeader format{width, height, bitCount};
    const auto choice = ChooseFormat(modes, format);
    if (!camera || !choice) return false;

    CCameraStream::FrameReader onFrame;
    if (preview) onFrame = std::bind_front(ShowPreview, std::ref(*preview), bitCount);
    m_pPreview = std::move(preview);
    m_pStream = std::make_unique<CCameraStream>();
    if (const auto error = m_pStream->Start(*camera, choice->mode, {width, height}, choice->layout, START_PATIENCE,
                                            std::move(onFrame))) {
        LogCameraError("CapOpen", *error);
        CapClose();
        return false;
    }
    m_capFormat = format;
    m_firstFramePatience = FIRST_FRAME_PATIENCE;
    m_strControlPath = camera->ControlPath();
    m_bCapOpen = true;
    return true;
}

bool CImageDevice::CapGetImage(Bitmap& image, std::size_t room) {
    if (!m_pStream || m_capFormat.ImageSize() > room) return false;
    const auto copy = [&](const T_CAMERA_FRAME& frame) {
        ReverseRows(PixelRows::Of(frame, m_capFormat.bitCount), image);
    };
    // A camera that never delivers would otherwise hold up the call's sound at every picture.
    if (m_pStream->ReadNewest(std::exchange(m_firstFramePatience, 0ms), copy)) return true;

    // Said once: a call goes on asking several times a second, and the log keeps only its newest lines.
    if (const auto error = m_pStream->Error(); error && !std::exchange(m_bLossLogged, true)) {
        LogCameraError("CapGetImage", "m_pSampleGrabber->GetCurrentBuffer()", "フィルタが接続されていない。",
                       error->detail);
    }
    return false;
}

bool CImageDevice::CapClose() {
    m_pStream.reset();
    if (m_pPreview) m_pPreview->Clear();
    m_pPreview.reset();
    m_strControlPath.clear();
    m_bCapOpen = false;
    m_bLossLogged = false;
    m_capFormat = {};

    const std::scoped_lock lock(m_csDisplay);
    m_dFrameRate = 0;
    m_dwFrameCount = 0;
    m_dwFrameTime.reset();
    return true;
}

std::optional<std::vector<BitmapHeader>> CImageDevice::CapDeviceFormatList(Text name) {
    std::vector<T_CAMERA_MODE> modes;
    const auto camera = SelectCamera("CapDeviceFormatList", name, {}, modes);
    if (!camera) return std::nullopt;
    m_strControlPath = camera->ControlPath();
    m_bCapOpen = true;

    std::vector<BitmapHeader> formats;
    for (const T_CAMERA_MODE& mode : modes) {
        for (const T_DEPTH& depth : DEPTHS) {
            const BitmapHeader format{mode.width, mode.height, depth.bitCount};
            if (std::ranges::find(formats, format) == formats.end()) formats.push_back(format);
        }
    }
    return formats;
}

std::optional<CImageDevice::T_CAP_RANGE> CImageDevice::IsCapSetVideoProcAmp() {
    return RangeOf(m_strControlPath, CameraControl::WhiteBalance);
}

std::optional<CImageDevice::T_CAP_RANGE> CImageDevice::IsCapSetCameraControl() {
    return RangeOf(m_strControlPath, CameraControl::Focus);
}

bool CImageDevice::CapSetVideoProcAmp(int brightness, int whiteBalance) {
    const CCameraControls controls(m_strControlPath);
    controls.Set(CameraControl::WhiteBalance, SettingOf(whiteBalance));
    if (brightness != CAP_AUTOMATIC) controls.Set(CameraControl::Brightness, SettingOf(brightness));
    return true;
}

bool CImageDevice::CapSetCameraControl(int exposure, int focus) {
    const CCameraControls controls(m_strControlPath);
    controls.Set(CameraControl::Exposure, SettingOf(exposure));
    controls.Set(CameraControl::Focus, SettingOf(focus));
    return true;
}

}  // namespace mirvale
