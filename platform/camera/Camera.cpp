#include <algorithm>
#include <cstdlib>

#include "platform/camera/CameraSource.h"

namespace mirvale {

namespace {

constexpr const char* VIRTUAL_CAMERA_VARIABLE = "MIRVALE_VIRTUAL_CAMERA";
constexpr const char* VIRTUAL_CAMERA_NAME = "Virtual Camera";

// Where the V4L2 and the PipeWire provider keep a camera's device node.
constexpr const char* PATH_PROPERTIES[] = {"device.path", "api.v4l2.path"};

// Empty for a camera that has none.
std::string NodeOf(GstDevice* device) {
    const GstPtr<GstStructure> properties(device ? gst_device_get_properties(device) : nullptr);
    if (!properties) return {};
    for (const char* key : PATH_PROPERTIES)
        if (const char* path = gst_structure_get_string(properties.get(), key)) return path;
    return {};
}

// A camera is read from its node wherever that is allowed, also when PipeWire has listed it: the source element of
// PipeWire 0.3.65 now and then corrupts the heap.
GstElement* CreateDeviceElement(GstDevice* device) {
    const std::string node = NodeOf(device);
    GstElement* direct =
        access(node.c_str(), R_OK | W_OK) == 0 ? gst_element_factory_make("v4l2src", nullptr) : nullptr;
    if (!direct) return gst_device_create_element(device, nullptr);
    g_object_set(direct, "device", node.c_str(), nullptr);
    return direct;
}

}  // namespace

GstPtr<GstElement> CCamera::Source::CreateElement(std::string& problem) const {
    if (device) return OwnElement(CreateDeviceElement(device.get()));
    // With an element at its end, a description may close with caps or with a decoder whose pads come later.
    return ParseBin(description + " ! identity", problem);
}

GstPtr<GstCaps> CCamera::Source::QueryCaps(std::string& problem) const {
    if (device) return GstPtr<GstCaps>(gst_device_get_caps(device.get()));
    const auto element = CreateElement(problem);
    const GstPtr<GstPad> pad(element ? gst_element_get_static_pad(element.get(), "src") : nullptr);
    if (!pad) return nullptr;
    GstPtr<GstCaps> caps;
    if (gst_element_set_state(element.get(), GST_STATE_READY) != GST_STATE_CHANGE_FAILURE)
        caps.reset(gst_pad_query_caps(pad.get(), nullptr));
    gst_element_set_state(element.get(), GST_STATE_NULL);
    if (caps && gst_caps_is_any(caps.get())) caps.reset(gst_caps_new_empty_simple("video/x-raw"));
    return caps;
}

std::string CCamera::ControlPath() const {
    return NodeOf(m_pSource->device.get());
}

std::optional<T_CAMERA_ERROR> CCamera::ListModes(std::vector<T_CAMERA_MODE>& modes, int wishedWidth,
                                                 int wishedHeight) const {
    std::string problem;
    const auto caps = m_pSource->QueryCaps(problem);
    if (!caps) return T_CAMERA_ERROR{T_CAMERA_ERROR::Step::Device, problem};
    modes = ModesFromCaps(caps.get(), wishedWidth, wishedHeight);
    return std::nullopt;
}

struct CCameraList::Monitor {
    GstPtr<GstDeviceMonitor> monitor{gst_device_monitor_new()};
    bool started = false;
};

CCameraList::CCameraList() {
    if (Error()) return;
    m_pMonitor = std::make_unique<Monitor>();
    GstDeviceMonitor* monitor = m_pMonitor->monitor.get();
    gst_device_monitor_add_filter(monitor, "Video/Source", nullptr);
    m_pMonitor->started = gst_device_monitor_start(monitor);
    // Nobody reads the monitor's notices: the list is asked for when it is needed.
    gst_bus_set_flushing(GstPtr<GstBus>(gst_device_monitor_get_bus(monitor)).get(), TRUE);
}

CCameraList::~CCameraList() {
    if (m_pMonitor && m_pMonitor->started) gst_device_monitor_stop(m_pMonitor->monitor.get());
}

std::optional<T_CAMERA_ERROR> CCameraList::Error() const {
    const std::string& problem = StartGst();
    return problem.empty() ? std::nullopt : std::optional(T_CAMERA_ERROR{T_CAMERA_ERROR::Step::Library, problem});
}

std::vector<CCamera> CCameraList::Cameras() const {
    std::vector<CCamera> cameras;
    if (!m_pMonitor) return cameras;

    GList* devices = m_pMonitor->started ? gst_device_monitor_get_devices(m_pMonitor->monitor.get()) : nullptr;
    for (GList* entry = devices; entry; entry = entry->next) {
        auto source = std::make_shared<CCamera::Source>();
        source->device.reset(static_cast<GstDevice*>(entry->data));
        const GstPtr<gchar> name(gst_device_get_display_name(source->device.get()));
        cameras.emplace_back(name.get(), std::move(source));
    }
    g_list_free(devices);

    if (const char* description = std::getenv(VIRTUAL_CAMERA_VARIABLE); description && *description)
        cameras.emplace_back(VIRTUAL_CAMERA_NAME,
                             std::make_shared<CCamera::Source>(CCamera::Source{nullptr, description}));
    return cameras;
}

}  // namespace mirvale
