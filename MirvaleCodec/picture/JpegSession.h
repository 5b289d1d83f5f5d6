// One use of libjpeg, for one picture on one thread. Left to itself the library prints its errors and ends the
// process, and it paints over damaged data with a mere warning; in a session both make the step fail instead.
#pragma once

#include <array>
#include <csetjmp>
#include <cstdio>

// These two include nothing for themselves, so the order matters.
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace mirvale {

// `Info` is `jpeg_compress_struct` or `jpeg_decompress_struct`; the first step creates it.
template <typename Info>
class CJpegSession {
public:
    CJpegSession() {
        m_info.err = jpeg_std_error(&m_errors);
        m_info.client_data = this;
        m_errors.error_exit = Abort;
        m_errors.emit_message = [](j_common_ptr info, int level) {
            if (level < 0) {
                Abort(info);
            }
        };
    }
    ~CJpegSession() { jpeg_destroy(reinterpret_cast<j_common_ptr>(&m_info)); }
    CJpegSession(const CJpegSession&) = delete;
    CJpegSession& operator=(const CJpegSession&) = delete;

    const Info* operator->() const { return &m_info; }

    // Calls `step(Info&)`. A failure jumps out of it, so it must not hold anything that has a destructor.
    template <typename Step>
    [[nodiscard]] bool Run(const Step& step) {
        if (setjmp(m_escape) != 0) {
            return false;
        }
        step(m_info);
        return true;
    }

    // Why the last step failed.
    const char* Error() const { return m_message.data(); }

private:
    [[noreturn]] static void Abort(j_common_ptr info) {
        auto& self = *static_cast<CJpegSession*>(info->client_data);
        info->err->format_message(info, self.m_message.data());
        std::longjmp(self.m_escape, 1);
    }

    Info m_info{};
    jpeg_error_mgr m_errors{};
    std::jmp_buf m_escape{};
    std::array<char, JMSG_LENGTH_MAX> m_message{};
};

}  // namespace mirvale
