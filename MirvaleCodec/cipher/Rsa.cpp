/*
 * Does RSA arithmetic with GMP integers. Encode derives N and D from P, Q and E, stores them for
 * Decode, and raises the message to E modulo N. Decode relies on the stored N and D alone. Both
 * call IsKey before Power.
 */
#include "MirvaleCodec/cipher/Rsa.h"

#include <gmpxx.h>

#include "MirvaleCodec/cipher/CipherErrors.h"
#include "shared/Log.h"

namespace mirvale {
namespace {

using BigNumber = CCryptographyRsa::BigNumber;

constexpr std::size_t MAX_MODULUS_BITS = 1024;
constexpr std::size_t WORD_BITS = 32;
constexpr int LOWEST_WORD_FIRST = -1;
constexpr int NATIVE_BYTE_ORDER = 0;

std::size_t BitLength(const mpz_class& number) {
    return mpz_sizeinbase(number.get_mpz_t(), 2);
}

mpz_class FromWords(CCryptographyRsa::Words words) {
    mpz_class number;
    mpz_import(number.get_mpz_t(), words.size(), LOWEST_WORD_FIRST, WORD_BITS / 8, NATIVE_BYTE_ORDER, 0, words.data());
    return number;
}

BigNumber ToWords(const mpz_class& number) {
    // 33 bits need (33 + 31) / 32 = 2 words. GMP counts 0 as one bit, which gives one word;
    // mpz_export writes nothing for 0, so that word keeps its initial 0.
    BigNumber words((BitLength(number) + WORD_BITS - 1) / WORD_BITS);
    mpz_export(words.data(), nullptr, LOWEST_WORD_FIRST, WORD_BITS / 8, NATIVE_BYTE_ORDER, 0, number.get_mpz_t());
    return words;
}

// GMP ends the process over an even modulus or an exponent of 0, so this must hold before Power is called.
bool IsKey(const mpz_class& exponent, const mpz_class& modulus) {
    return exponent > 0 && modulus % 2 == 1 && BitLength(modulus) <= MAX_MODULUS_BITS;
}

// Takes the same time whatever the exponent's bits are.
BigNumber Power(const mpz_class& base, const mpz_class& exponent, const mpz_class& modulus) {
    mpz_class result;
    mpz_powm_sec(result.get_mpz_t(), base.get_mpz_t(), exponent.get_mpz_t(), modulus.get_mpz_t());
    return ToWords(result);
}

std::nullopt_t EncodeFailed(Text text) {
    WriteLogERR("CCryptographyRsa::Encode()", "ippsRSAEncrypt()", text);
    return std::nullopt;
}

}  // namespace

std::optional<BigNumber> CCryptographyRsa::Encode(Words message) {
    const mpz_class p = FromWords(m_p);
    const mpz_class q = FromWords(m_q);
    const mpz_class e = FromWords(m_e);
    const mpz_class n = p * q;
    const mpz_class totient = (p - 1) * (q - 1);

    // Without a D that undoes E the result could never be read again.
    mpz_class d;
    // A P or Q of 1 makes the totient 0, which must not reach mpz_invert as a modulus. For P 3, Q
    // 11 and E 3, N is 33, the totient 20 and D 7, since 3 * 7 = 21.
    if (!IsKey(e, n) || p == q || totient == 0 || mpz_invert(d.get_mpz_t(), e.get_mpz_t(), totient.get_mpz_t()) == 0) {
        return EncodeFailed(cipher_error::NO_RSA_KEY);
    }
    // Stored before the message is checked, so a message that is too large still leaves a key for
    // Decode.
    m_n = ToWords(n);
    m_d = ToWords(d);

    const mpz_class m = FromWords(message);
    if (m >= n) {
        return EncodeFailed(cipher_error::RSA_NUMBER_LENGTH);
    }
    return Power(m, e, n);
}

std::optional<BigNumber> CCryptographyRsa::Decode(Words cipher) const {
    const mpz_class n = FromWords(m_n);
    const mpz_class d = FromWords(m_d);
    const mpz_class c = FromWords(cipher);
    // An N or D that was not set reads as 0, which IsKey refuses.
    if (!IsKey(d, n) || c >= n) {
        return std::nullopt;
    }
    return Power(c, d, n);
}

}  // namespace mirvale
