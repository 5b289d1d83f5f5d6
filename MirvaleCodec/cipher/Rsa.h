// Textbook RSA with a modulus of up to 1024 bits. It pads nothing, so equal messages give equal results. One thread at
// a time.
//
// Either set P, Q and E and call Encode, which works out N and D for a later Decode; or set N and D and call Decode.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace mirvale {

class CCryptographyRsa {
public:
    // Least significant word first. Results have no leading zeros; 0 is one word.
    using BigNumber = std::vector<std::uint32_t>;
    using Words = std::span<const std::uint32_t>;

    void SetBigNumberN(Words words) { m_n.assign(words.begin(), words.end()); }
    void SetBigNumberE(Words words) { m_e.assign(words.begin(), words.end()); }
    void SetBigNumberP(Words words) { m_p.assign(words.begin(), words.end()); }
    void SetBigNumberQ(Words words) { m_q.assign(words.begin(), words.end()); }
    void SetBigNumberD(Words words) { m_d.assign(words.begin(), words.end()); }

    // Fails, with a line in the log, when the numbers make no key or the message is not below N.
    std::optional<BigNumber> Encode(Words message);

    // Fails likewise, but silently.
    std::optional<BigNumber> Decode(Words cipher) const;

private:
    BigNumber m_n;
    BigNumber m_e;
    BigNumber m_p;
    BigNumber m_q;
    BigNumber m_d;
};

}  // namespace mirvale
