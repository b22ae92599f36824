// Hand-over frames come from any process of the user. The decoder, fed any bytes in pieces of any
// size, ends in the same state as when fed them at once, never takes bytes past its frame, and a
// complete frame encodes back to exactly the bytes it took.
//
// Input: one byte of piece size, then the bytes on the wire.

#include "FuzzSupport.h"
#include "win/CopyDataFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = 1 + data[0] % 32;
    const uint8_t* wire = data + 1;
    const size_t length = size - 1;

    win::CopyDataFrameDecoder whole;
    const size_t takenWhole = whole.Feed(wire, length);
    FUZZ_CHECK(takenWhole <= length);

    win::CopyDataFrameDecoder pieces;
    size_t taken = 0;
    for (size_t at = 0; at < length; at += piece) {
        const size_t n = std::min(piece, length - at);
        const size_t took = pieces.Feed(wire + at, n);
        FUZZ_CHECK(took <= n);
        taken += took;
        if (took < n)
            break;
    }
    FUZZ_CHECK(taken == takenWhole);
    FUZZ_CHECK(pieces.GetStatus() == whole.GetStatus());
    FUZZ_CHECK(pieces.Payload() == whole.Payload());

    using Status = win::CopyDataFrameDecoder::Status;
    switch (whole.GetStatus()) {
    case Status::NeedMore:
        FUZZ_CHECK(takenWhole == length);
        break;
    case Status::Complete: {
        FUZZ_CHECK(whole.Payload().size() <= win::kCopyDataMaxPayload);
        const std::string again = win::EncodeCopyDataRequest(whole.Kind(), whole.Payload().data(),
                                                             static_cast<uint32_t>(whole.Payload().size()));
        FUZZ_CHECK(again.size() == takenWhole && std::memcmp(again.data(), wire, takenWhole) == 0);
        break;
    }
    case Status::Malformed:
    case Status::TooLarge:
        FUZZ_CHECK(takenWhole == win::kCopyDataHeaderBytes);
        break;
    }

    // The answer the sender reads.
    int64_t result = 0;
    if (win::DecodeCopyDataReply(wire, length, result)) {
        const std::string reply = win::EncodeCopyDataReply(result);
        FUZZ_CHECK(reply.size() == length && std::memcmp(reply.data(), wire, length) == 0);
    }
    return 0;
}
