/*
 * Runs a GStreamer pipeline that takes a camera's pictures in one mode and hands them over in the
 * size and layout asked for. Start builds it from a source and a textual conversion, sets it going
 * and waits until the mode is accepted, an error comes or the patience ends. From then on
 * GStreamer's threads call back into Pipeline, which keeps the newest sample and the first error
 * under a mutex and wakes those who wait. Pictures reach a reader in two ways: pushed to `onFrame`
 * as they arrive, or fetched with ReadNewest.
 */
#include "platform/camera/CameraStream.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <condition_variable>
#include <mutex>

#include "platform/camera/CameraSource.h"

namespace mirvale {

namespace {

using Step = T_CAMERA_ERROR::Step;

// The text follows a videoconvert and ends in caps, ready for the sink to be appended.
const char* DescribeOutput(PixelLayout layout) {
    switch (layout) {
    case PixelLayout::Bgr24: return "video/x-raw,format=BGR";
    case PixelLayout::Rgb565: return "video/x-raw,format=RGB16";
    case PixelLayout::I420: break;
    }
    // By way of RGB, because from one YUV layout to another the converter leaves the range as it is.
    return "video/x-raw,format=BGR ! videoconvert dither=none ! "
           "video/x-raw,format=I420,colorimetry=(string)1:4:0:0";  // Full range, BT.601.
}

// Nothing when the camera delivers the size itself.
std::string DescribeScaling(const T_CAMERA_MODE& mode, T_PICTURE_SIZE size) {
    // A size of 0 or less also keeps the camera's own. For 320x180 from a 640x480 mode, the crop
    // leaves 640x360 and the scaler halves that.
    if (size.width <= 0 || size.height <= 0 || (size.width == mode.width && size.height == mode.height)) return "";
    const std::string width = std::to_string(size.width);
    const std::string height = std::to_string(size.height);
    // Cut rather than squeeze, as a camera does that offers a narrower shape than its sensor's.
    return "aspectratiocrop aspect-ratio=" + width + "/" + height + " ! videoscale ! video/x-raw,width=" + width +
           ",height=" + height + ",pixel-aspect-ratio=1/1 ! ";
}

std::string DescribeConversion(const T_CAMERA_MODE& mode, T_PICTURE_SIZE size, PixelLayout layout) {
    // Cameras send a damaged picture now and then, most of all just after the start.
    const std::string decoder = mode.compressed ? "jpegdec max-errors=-1 ! " : "";
    // Build looks up the elements called "mode" and "sink", so these names must match there. With
    // async=false the sink does not hold up the change of state until a first picture arrives.
    return "capsfilter name=mode caps=\"" + CapsFromMode(mode) + "\" ! " + decoder + DescribeScaling(mode, size) +
           "videoconvert dither=none ! " + DescribeOutput(layout) +
           " ! appsink name=sink async=false enable-last-sample=false";
}

// The planes point into the mapped buffer, so a reader must copy what it wants to keep after it
// returns. False means that the sample could not be mapped and `read` was not called.
bool Lend(GstSample* sample, const CCameraStream::FrameReader& read) {
    GstVideoInfo info;
    GstVideoFrame mapped;
    if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) ||
        !gst_video_frame_map(&mapped, &info, gst_sample_get_buffer(sample), GST_MAP_READ))
        return false;
    T_CAMERA_FRAME frame{.width = mapped.info.width, .height = mapped.info.height, .planes = {}};
    for (std::size_t i = 0; i < frame.planes.size() && i < GST_VIDEO_FRAME_N_PLANES(&mapped); ++i)
        frame.planes[i] = {static_cast<const std::uint8_t*>(mapped.data[i]),
                           static_cast<std::size_t>(mapped.info.stride[i])};
    read(frame);
    gst_video_frame_unmap(&mapped);
    return true;
}

}  // namespace

// Build has to succeed before Run, which uses the pipeline and sink that it made. The callbacks
// get a plain pointer to this object, so it must outlive the streaming.
class CCameraStream::Pipeline {
public:
    ~Pipeline() {
        // This stops the streaming threads, and with them the callbacks, before the members go. It
        // must happen without the mutex, because a thread inside OnSample may be waiting for it.
        if (m_pPipeline) gst_element_set_state(m_pPipeline.get(), GST_STATE_NULL);
        Publish([&] { m_pNewest.reset(); });
    }

    std::optional<T_CAMERA_ERROR> Build(const CCamera& camera, const T_CAMERA_MODE& mode, T_PICTURE_SIZE size,
                                        PixelLayout layout, FrameReader onFrame) {
        std::string problem;
        const auto source = camera.GetSource().CreateElement(problem);
        if (!source) return T_CAMERA_ERROR{Step::Device, problem};
        const auto conversion = ParseBin(DescribeConversion(mode, size, layout), problem);
        if (!conversion) return T_CAMERA_ERROR{Step::Library, problem};

        m_pPipeline = OwnElement(gst_pipeline_new("camera"));
        gst_bin_add_many(GST_BIN(m_pPipeline.get()), source.get(), conversion.get(), nullptr);
        if (!gst_element_link(source.get(), conversion.get())) return T_CAMERA_ERROR{Step::Connect, CapsFromMode(mode)};

        const GstPtr<GstBus> bus(gst_element_get_bus(m_pPipeline.get()));
        // The handler runs at once in the thread that posts the message, so errors arrive without
        // a main loop.
        gst_bus_set_sync_handler(bus.get(), OnMessage, this, nullptr);

        const GstPtr<GstElement> filter(gst_bin_get_by_name(GST_BIN(conversion.get()), "mode"));
        const GstPtr<GstPad> pad(gst_element_get_static_pad(filter.get(), "src"));
        // A caps event that leaves the filter shows that the source has settled on the mode; Run
        // waits for that.
        gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, OnEvent, this, nullptr);

        m_pSink.reset(gst_bin_get_by_name(GST_BIN(conversion.get()), "sink"));
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = OnSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(m_pSink.get()), &callbacks, this, nullptr);

        const std::scoped_lock lock(m_mutex);
        m_onFrame = std::move(onFrame);
        return std::nullopt;
    }

    std::optional<T_CAMERA_ERROR> Run(std::chrono::milliseconds patience) {
        // Pausing first tells the kinds of source apart: a live one answers NO_PREROLL, and the
        // sink then shows its pictures without waiting for the clock.
        GstStateChangeReturn change = gst_element_set_state(m_pPipeline.get(), GST_STATE_PAUSED);
        if (change != GST_STATE_CHANGE_FAILURE) {
            // A real camera sets its own pace. Any other source has to be held to its rate by the clock.
            g_object_set(m_pSink.get(), "sync", static_cast<gboolean>(change != GST_STATE_CHANGE_NO_PREROLL), nullptr);
            change = gst_element_set_state(m_pPipeline.get(), GST_STATE_PLAYING);
        }
        // An element has often posted its own error by now, and Fail keeps that one. The empty
        // detail is left only when none came.
        if (change == GST_STATE_CHANGE_FAILURE) Fail("");

        // A camera that another program is using opens all right, and only refuses when its mode is set.
        std::unique_lock lock(m_mutex);
        // If the patience runs out with neither, the start counts as a success, and a later
        // failure shows up through Error.
        m_changed.wait_for(lock, patience, [&] { return m_bModeAccepted || m_error; });
        return m_error;
    }

    // Returns at once when there is a picture, so two calls may give the same one. After an error
    // it gives null, even if an older picture is still held.
    GstPtr<GstSample> Newest(std::chrono::milliseconds patience) {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, patience, [&] { return m_pNewest || m_error; });
        // The extra reference, taken under the lock, keeps the sample alive when OnSample replaces
        // it.
        return GstPtr<GstSample>(m_pNewest && !m_error ? gst_sample_ref(m_pNewest.get()) : nullptr);
    }

    std::optional<T_CAMERA_ERROR> Error() {
        const std::scoped_lock lock(m_mutex);
        return m_error;
    }

private:
    template <class Change>
    void Publish(Change change) {
        // `change` runs with the mutex held, and the mutex is not recursive: it must not call
        // Publish, Newest or Error.
        const std::scoped_lock lock(m_mutex);
        change();
        m_changed.notify_all();
    }

    // The first error is the cause; those that follow are its echoes.
    void Fail(std::string detail) {
        Publish([&] { m_error = m_error.value_or(T_CAMERA_ERROR{Step::Run, std::move(detail)}); });
    }

    static GstBusSyncReply OnMessage(GstBus*, GstMessage* message, gpointer self) {
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
            GError* error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            // The temporary owner frees the error only after Fail has its own copy of the message.
            static_cast<Pipeline*>(self)->Fail(GstPtr<GError>(error)->message);
        } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
            static_cast<Pipeline*>(self)->Fail("End of stream.");
        }
        // A handler that drops a message has to release it itself.
        gst_message_unref(message);
        return GST_BUS_DROP;
    }

    static GstPadProbeReturn OnEvent(GstPad*, GstPadProbeInfo* info, gpointer self) {
        if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) != GST_EVENT_CAPS) return GST_PAD_PROBE_OK;
        auto* pipeline = static_cast<Pipeline*>(self);
        pipeline->Publish([&] { pipeline->m_bModeAccepted = true; });
        // The first caps event is enough. Removing the probe still lets the event pass on.
        return GST_PAD_PROBE_REMOVE;
    }

    // Called on a streaming thread. `onFrame` runs under the mutex that all streams share, so a
    // slow reader holds up the others, and one that calls back into a stream would wait for
    // itself.
    static GstFlowReturn OnSample(GstAppSink* sink, gpointer self) {
        auto* pipeline = static_cast<Pipeline*>(self);
        const GstPtr<GstSample> sample(gst_app_sink_pull_sample(sink));
        if (!sample) return GST_FLOW_OK;
        pipeline->Publish([&] {
            pipeline->m_pNewest.reset(gst_sample_ref(sample.get()));
            if (pipeline->m_onFrame) Lend(sample.get(), pipeline->m_onFrame);
        });
        return GST_FLOW_OK;
    }

    GstPtr<GstElement> m_pPipeline;
    GstPtr<GstElement> m_pSink;

    // Guards what follows. GStreamer's pooled threads pass from one pipeline to the next under locks that the thread
    // sanitizer cannot see; a lock that outlives the pipelines shows it the order.
    static inline std::mutex m_mutex;
    FrameReader m_onFrame;
    std::condition_variable m_changed;
    bool m_bModeAccepted = false;
    GstPtr<GstSample> m_pNewest;
    // Once set it stays, and Newest gives no more pictures.
    std::optional<T_CAMERA_ERROR> m_error;
};

void CCameraStream::Preload() {
    std::string ignored;
    // Parsing creates the conversion's elements, which loads their plugins before the first Start
    // needs them. The result is dropped and a failure ignored.
    if (StartGst().empty()) ParseBin(DescribeConversion({}, {1, 1}, PixelLayout::Bgr24), ignored);
}

CCameraStream::CCameraStream() : m_pPipeline(std::make_unique<Pipeline>()) {}

// The unique_ptr needs the complete Pipeline to delete it, so this stands after the class.
CCameraStream::~CCameraStream() = default;

std::optional<T_CAMERA_ERROR> CCameraStream::Start(const CCamera& camera, const T_CAMERA_MODE& mode,
                                                   T_PICTURE_SIZE size, PixelLayout layout,
                                                   std::chrono::milliseconds patience, FrameReader onFrame) {
    if (auto error = m_pPipeline->Build(camera, mode, size, layout, std::move(onFrame))) return error;
    return m_pPipeline->Run(patience);
}

// `read` runs in the caller's thread and outside the mutex, so it may take its time without
// holding up the camera. False means no picture in time, an error, or a sample that could not be
// mapped.
bool CCameraStream::ReadNewest(std::chrono::milliseconds patience, const FrameReader& read) {
    const auto sample = m_pPipeline->Newest(patience);
    return sample && Lend(sample.get(), read);
}

std::optional<T_CAMERA_ERROR> CCameraStream::Error() const {
    return m_pPipeline->Error();
}

}  // namespace mirvale
