/*
 * Registers a device provider with GStreamer inside the test process and adds a device to it for
 * each camera a test makes. The first camera starts GStreamer and the provider, which then stay
 * for the rest of the run. When a device is opened, its element is built from the pipeline text
 * that the constructor attached to it.
 */
#include "tests/MirvaleCommon/devices/TestCameras.h"

#include "platform/camera/Gst.h"

namespace mirvale::test {
namespace {

constexpr const char* PROVIDER = "testcameraprovider";
constexpr const char* SOURCE_KEY = "source-description";

GType DeviceType() {
    constexpr auto setUpClass = [](gpointer type, gpointer) {
        GST_DEVICE_CLASS(type)->create_element = [](GstDevice* device, const gchar*) {
            // The type adds no fields to GstDevice, so the text travels as object data under
            // SOURCE_KEY.
            const auto* source = static_cast<const char*>(g_object_get_data(G_OBJECT(device), SOURCE_KEY));
            return gst_parse_bin_from_description(source, TRUE, nullptr);
        };
    };
    // Static, because a type name can be registered only once in a process.
    static const GType type = g_type_register_static_simple(GST_TYPE_DEVICE, "TestCamera", sizeof(GstDeviceClass),
                                                            setUpClass, sizeof(GstDevice), nullptr, {});
    return type;
}

GstDeviceProvider* StartProvider() {
    StartGst();
    constexpr auto setUpClass = [](gpointer type, gpointer) {
        GstDeviceProviderClass* provider = GST_DEVICE_PROVIDER_CLASS(type);
        provider->start = [](GstDeviceProvider*) -> gboolean { return TRUE; };
        provider->stop = [](GstDeviceProvider*) {};
        gst_device_provider_class_set_static_metadata(provider, "Test cameras", "Source/Video", "Test cameras",
                                                      "Kelvor");
    };
    gst_device_provider_register(
        nullptr, PROVIDER, GST_RANK_PRIMARY,
        g_type_register_static_simple(GST_TYPE_DEVICE_PROVIDER, "TestCameraProvider", sizeof(GstDeviceProviderClass),
                                      setUpClass, sizeof(GstDeviceProvider), nullptr, {}));
    GstDeviceProvider* provider = gst_device_provider_factory_get_by_name(PROVIDER);
    // This start is never undone, so a monitor that stops does not end the provider's last use,
    // which would empty its device list.
    gst_device_provider_start(provider);
    return provider;
}

GstDeviceProvider* Provider() {
    static GstDeviceProvider* const provider = StartProvider();
    return provider;
}

}  // namespace

CTestCamera::CTestCamera(const std::string& name, const std::string& caps, const std::string& source,
                         const std::string& node) {
    // Comes first, since it starts GStreamer, which the caps and structure below need.
    GstDeviceProvider* provider = Provider();
    const GstPtr<GstCaps> offered(gst_caps_from_string(caps.c_str()));
    const GstPtr<GstStructure> properties(
        gst_structure_new("camera", "api.v4l2.path", G_TYPE_STRING, node.c_str(), nullptr));
    m_pDevice = GST_DEVICE(g_object_new(DeviceType(), "display-name", name.c_str(), "device-class", "Video/Source",
                                        "caps", offered.get(), "properties", properties.get(), nullptr));
    // Set before the device is added, because adding announces it and it may be opened from then
    // on.
    g_object_set_data_full(G_OBJECT(m_pDevice), SOURCE_KEY, g_strdup(source.c_str()), g_free);
    gst_device_provider_device_add(provider, m_pDevice);
}

CTestCamera::~CTestCamera() {
    // The provider took over the new device's floating reference, so removing it is enough and
    // nothing is unreferenced here.
    gst_device_provider_device_remove(Provider(), m_pDevice);
}

}  // namespace mirvale::test
