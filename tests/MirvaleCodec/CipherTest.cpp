/*
 * Checks the Blowfish, Rijndael and RSA classes against known answers and tests how they refuse
 * bad input. ExpectKnownAnswers() takes both block ciphers through the same steps, and
 * ExpectRefused() ties a failed call to the last error in the log. Some refusals are silent, and
 * the tests check for an empty log there, so the difference is part of the expected behaviour. The
 * RSA tests build keys from p, q and e, or from n and d.
 */
#include <gmock/gmock.h>

#include "MirvaleCodec/cipher/Blowfish.h"
#include "MirvaleCodec/cipher/Rijndael.h"
#include "MirvaleCodec/cipher/Rsa.h"
#include "tests/MirvaleCodec/Signals.h"
#include "tests/support/TestHome.h"

namespace mirvale::test {
namespace {

using BigNumber = CCryptographyRsa::BigNumber;

// Hexadecimal texts, with plain and cipher holding a single block each.
struct KnownAnswer {
    std::string key;
    std::string plain;
    std::string cipher;
};

// The block twice over, which shows that blocks are not chained; one way into another buffer, the other in place.
template <typename Cipher>
void ExpectKnownAnswers(std::initializer_list<KnownAnswer> answers) {
    // One object serves all answers, so Initialize() must replace the former key completely, and
    // for Rijndael the block length too.
    Cipher cipher;
    for (const KnownAnswer& answer : answers) {
        SCOPED_TRACE(answer.key);
        ASSERT_TRUE(cipher.Initialize(FromHex(answer.key)));
        const Bytes plain = FromHex(answer.plain + answer.plain);
        Bytes data(plain.size());
        ASSERT_TRUE(cipher.Encode(plain, data));
        EXPECT_EQ(ToHex(data), answer.cipher + answer.cipher);
        ASSERT_TRUE(cipher.Decode(data, data));
        EXPECT_EQ(data, plain);
    }
}

void ExpectRefused(bool result, const std::string& methodAndStep, const std::string& textEnd) {
    EXPECT_FALSE(result) << textEnd;
    const std::string log = LogText();
    // Looks at the last error only, so earlier refusals may stay in the log. If there is none,
    // rfind() finds nothing and substr() throws, which also fails the test.
    EXPECT_THAT(log.substr(log.rfind("ERR")), testing::AllOf(testing::StartsWith("ERR\t" + methodAndStep + "\t"),
                                                             testing::EndsWith(textEnd + "\r\n")));
}

// From Eric Young's vectors, with keys of 8, 1, 13 and 24 bytes.
TEST(Blowfish, GivesThePublishedAnswers) {
    ExpectKnownAnswers<CCryptographyBlowfish>({
        {"0000000000000000", "0000000000000000", "4ef997456198dd78"},
        {"f0", "fedcba9876543210", "f9ad597c49db005e"},
        {"f0e1d2c3b4a5968778695a4b3c", "fedcba9876543210", "884f80625060b8b4"},
        {"f0e1d2c3b4a5968778695a4b3c2d1e0f0011223344556677", "fedcba9876543210", "05044b62fa52d080"},
    });
}

TEST(Blowfish, RefusesWhatIsNotWholeBlocksOrHasNoKey) {
    const std::string encode = "CCryptographyBlowfish::Encode\tippsBlowfishEncryptECB()";
    const std::string decode = "CCryptographyBlowfish::Decode\tippsBlowfishDecryptECB()";
    const std::string initialize = "CCryptographyBlowfish::Initialize\tippsBlowfishInit()";
    CCryptographyBlowfish cipher;
    Bytes out(16);
    // The size is rounded up to whole blocks of 8, so 9 bytes need 16.
    EXPECT_EQ(cipher.GetDataSize(0), 0U);
    EXPECT_EQ(cipher.GetDataSize(8), 8U);
    EXPECT_EQ(cipher.GetDataSize(9), 16U);
    // Without any key so far, the call fails and logs nothing. After a failed Initialize(), the
    // same call further down does log an error.
    EXPECT_FALSE(cipher.Encode(Bytes(8), out));
    EXPECT_EQ(LogText(), "");

    ASSERT_TRUE(cipher.Initialize(Bytes(56, 7)));
    ExpectRefused(cipher.Encode(Bytes(12), out), encode, "not divisible by data block size.");
    ExpectRefused(cipher.Decode(Bytes(12), out), decode, "not divisible by cipher block size.");
    ExpectRefused(cipher.Encode({}, out), encode, "input data stream length is less than or equal to 0.");
    // The input is three whole blocks, but out has room for only two.
    ExpectRefused(cipher.Decode(Bytes(24), out), decode, "Unknown Error.");

    // 56 bytes is the longest key. The refused one also discards the good key set before, so the
    // next Encode() fails although its data is a whole block.
    ExpectRefused(cipher.Initialize(Bytes(57)), initialize, "keylen is less than 1 or greater than 56.");
    ExpectRefused(cipher.Encode(Bytes(8), out), encode, "the context parameter does not match the operation.");
    ExpectRefused(cipher.Initialize({}), initialize, "keylen is less than 1 or greater than 56.");
    // None of the refused calls may have written to the output.
    EXPECT_EQ(out, Bytes(16));
}

// The first is the example of FIPS 197; the wide blocks are from Brian Gladman's vectors, which extend it.
TEST(Rijndael, GivesThePublishedAnswersAtEachBlockLength) {
    // Key and block have the same length in each case: 32, 48 and 64 hex digits are 16, 24 and 32
    // bytes.
    const std::string key = "2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe";
    const std::string plain = "3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8";
    ExpectKnownAnswers<CCryptographyRijndael>({
        {key.substr(0, 32), plain.substr(0, 32), "3925841d02dc09fbdc118597196a0b32"},
        {key.substr(0, 48), plain.substr(0, 48), "725ae43b5f3161de806a7c93e0bca93c967ec1ae1b71e1cf"},
        {key, plain, "a49406115dfb30a40418aafa4869b7c6a886ff31602a7dd19c889dc64f7e4e7a"},
    });
}

TEST(Rijndael, TheLastGoodKeySetsTheBlockLength) {
    CCryptographyRijndael cipher;
    Bytes out(48);
    EXPECT_EQ(cipher.GetDataSize(30), 0U);
    EXPECT_FALSE(cipher.Encode(Bytes(48), out));
    ASSERT_TRUE(cipher.Initialize(Bytes(24)));
    // A key of 20 bytes is refused but the 24-byte one stays in force, unlike with Blowfish.
    // Blocks therefore remain 24 bytes long, and 30 bytes round up to 48.
    EXPECT_FALSE(cipher.Initialize(Bytes(20)));
    EXPECT_EQ(cipher.GetDataSize(30), 48U);
    EXPECT_EQ(LogText(), "");
    ExpectRefused(cipher.Encode(Bytes(32), out), "CCryptographyRijndael::Encode\tippsRijndael192EncryptECB()",
                  "not divisible by cipher block size.");
    ExpectRefused(cipher.Decode({}, out), "CCryptographyRijndael::Decode\tippsRijndael192DecryptECB()",
                  "output data stream length is less than or equal to zero.");
}

// Sets only p, q and e. Encode() has to work out n from them, and the private exponent too if
// Decode() is to follow on the same object.
CCryptographyRsa Rsa(const BigNumber& p, const BigNumber& q, std::uint32_t e) {
    CCryptographyRsa rsa;
    rsa.SetBigNumberP(p);
    rsa.SetBigNumberQ(q);
    rsa.SetBigNumberE(BigNumber{e});
    return rsa;
}

// 2^512 - `less`.
BigNumber Below512Bits(std::uint32_t less) {
    BigNumber number(16, 0xFFFFFFFF);
    // Numbers are 32-bit words with the lowest first. The unsigned negation gives 2^32 - less,
    // which makes the total 2^512 - less; less must not be 0, as the lowest word would then become
    // 0.
    number[0] = -less;
    return number;
}

TEST(Rsa, GivesTheTextbookAnswerWithEitherSetOfNumbers) {
    // n is 61 * 53 = 3233, and 65^17 mod 3233 is 2790.
    EXPECT_EQ(Rsa({61}, {53}, 17).Encode(BigNumber{65}), BigNumber{2790});

    CCryptographyRsa rsa;
    EXPECT_EQ(rsa.Decode(BigNumber{2790}), std::nullopt);
    rsa.SetBigNumberN(BigNumber{3233});
    rsa.SetBigNumberD(BigNumber{2753});
    EXPECT_EQ(rsa.Decode(BigNumber{2790}), BigNumber{65});
    EXPECT_EQ(rsa.Decode(BigNumber{0}), BigNumber{0});
    // A value must be below n, so 3233 itself is the first one refused. Decode() reports this
    // through the empty result and logs nothing.
    EXPECT_EQ(rsa.Decode(BigNumber{3233}), std::nullopt);
    EXPECT_EQ(LogText(), "");
}

TEST(Rsa, EncodeLeavesAFullSizeKeyReadyToDecode) {
    CCryptographyRsa rsa = Rsa(Below512Bits(569), Below512Bits(629), 65537);
    const BigNumber message = {1, 2, 3, 0xDEADBEEF};
    const BigNumber cipher = rsa.Encode(message).value();
    // The product of two factors just below 2^512 has 1024 bits, which are 32 words.
    EXPECT_EQ(cipher.size(), 32U);
    // Works only because Encode() stored the numbers derived for decoding. The result must also
    // come back without leading zero words, since the message has just four.
    EXPECT_EQ(rsa.Decode(cipher), message);
}

TEST(Rsa, RefusesWhatCouldNotBeReadBack) {
    const std::string encode = "CCryptographyRsa::Encode()\tippsRSAEncrypt()";
    // In order: no numbers at all, e = 0, an e of 15 that shares factors with 60 * 52 and so has
    // no inverse, equal primes, p = 1, an even p, and a p of 33 words.
    for (CCryptographyRsa rsa : {CCryptographyRsa(), Rsa({61}, {53}, 0), Rsa({61}, {53}, 15), Rsa({61}, {61}, 17),
                                 Rsa({1}, {53}, 17), Rsa({2}, {53}, 17), Rsa(BigNumber(33, 1), {53}, 65537)}) {
        ExpectRefused(rsa.Encode(BigNumber{2}).has_value(), encode, "has not been properly set up for the operation.");
    }
    // The key is good here, but the message equals n and would decode to 0, so the error differs.
    ExpectRefused(Rsa({61}, {53}, 17).Encode(BigNumber{3233}).has_value(), encode, "specified by pY is too small.");
}

}  // namespace
}  // namespace mirvale::test
