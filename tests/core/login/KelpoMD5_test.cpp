/*
 * Checks the digests of Kelpo::MD5 against known values and pins down how Update, Final and
 * ToHexString may follow one another. Digest runs a whole message through one object for the table
 * and padding tests, while the last test drives the object directly, to split its input and to
 * finish it more than once.
 */
#include "core/KelpoMD5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Digest(const std::string& text)
{
    Kelpo::MD5 md5;
    // An empty message skips Update, so its digest comes from Final alone.
    if (!text.empty())
        md5.Update(text.data(), uint32_t(text.size()));
    md5.Final();
    return md5.ToHexString();
}

TEST(KelpoMD5Test, Rfc1321TestSuite)
{
    const struct {
        const char* message;
        const char* digest;
    } suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : suite)
        EXPECT_EQ(Digest(c.message), c.digest) << '"' << c.message << '"';
}

TEST(KelpoMD5Test, PaddingBoundaries)
{
    // 55 bytes fit the length into the same block; 56 and 64 need another one.
    EXPECT_EQ(Digest(std::string(55, 'a')), "ef1772b6dff9a122358552954ad0df65");
    // With the one marker byte and the 8-byte length, 55 bytes make exactly 64, while 56 make 65
    // and spill into a second block.
    EXPECT_EQ(Digest(std::string(56, 'a')), "3b0c8ac703f828b04c6c197006d17218");
    EXPECT_EQ(Digest(std::string(64, 'a')), "014842d480b571495a4a0363793f7367");
}

TEST(KelpoMD5Test, UpdatesInPiecesAndFinalOnce)
{
    const std::string text = "The quick brown fox jumps over the lazy dog";
    Kelpo::MD5 whole;
    whole.Update(text.data(), uint32_t(text.size()));
    Kelpo::MD5 pieces;
    for (char c : text)
        pieces.Update(&c, 1);
    // Final was called on neither object: ToHexString finishes the digest itself.
    EXPECT_EQ(whole.ToHexString(), "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(pieces.ToHexString(), whole.ToHexString());

    // A second finish adds no padding; later bytes change nothing.
    const std::string first = pieces.ToHexString();
    pieces.Final();
    pieces.Update("x", 1);
    EXPECT_EQ(pieces.ToHexString(), first);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
}

} // namespace
