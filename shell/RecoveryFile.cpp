/*
 * Writes and parses the layout of a recovery file: a magic line, then words with their numbers,
 * then the text as raw bytes. ReadRecovery walks one Reader through the same fields in the order
 * RecoveryHeader writes them, so a change to one must be matched in the other.
 */
#include "RecoveryFile.h"

#include <charconv>

namespace {

constexpr std::string_view kMagic = "OVRIN8 RECOVERY 1\n";

// Reads "word" and the numbers after it up to the line's end.
class Reader {
public:
    explicit Reader(std::string_view bytes)
        : mRest(bytes)
    {
    }
    bool Take(std::string_view expected)
    {
        if (mRest.substr(0, expected.size()) != expected)
            return false;
        mRest.remove_prefix(expected.size());
        return true;
    }
    template <typename T> bool Number(T& value)
    {
        // from_chars reports a value too large for T as an error and takes no leading space or
        // plus sign.
        const auto [end, error] = std::from_chars(mRest.data(), mRest.data() + mRest.size(), value);
        if (error != std::errc() || end == mRest.data())
            return false;
        mRest.remove_prefix(static_cast<std::size_t>(end - mRest.data()));
        return true;
    }
    // A length on its own line, then that many bytes.
    bool Sized(std::string& value)
    {
        std::size_t n = 0;
        if (!Number(n) || !Take("\n") || n > mRest.size())
            return false;
        value.assign(mRest.substr(0, n));
        mRest.remove_prefix(n);
        return true;
    }
    bool AtEnd() const { return mRest.empty(); }

private:
    std::string_view mRest;
};

} // namespace

std::string RecoveryHeader(const RecoveryRecord& record)
{
    // Lengths, not separators: a path may hold any byte but NUL, a line break included.
    std::string header(kMagic);
    // A path of seven bytes, /a/b.ui, gives "original 7", a line break, the path and a line break;
    // the reader takes that last break together with the word stamp.
    header += "original " + std::to_string(record.original.size()) + "\n" + record.original + "\n";
    header += "stamp " + std::to_string(record.bStampKnown ? 1 : 0) + " "
        + std::to_string(record.stampSize) + " " + std::to_string(record.stampModified) + " "
        + std::to_string(record.stampHash) + "\n";
    header += "saved " + std::to_string(record.savedAt) + "\n";
    header += "text " + std::to_string(record.text.size()) + "\n";
    return header;
}

bool ReadRecovery(std::string_view bytes, RecoveryRecord& record)
{
    Reader in(bytes);
    // Filled apart from the caller's record, which is assigned only after everything has matched:
    // a failed read leaves it as it was.
    RecoveryRecord r;
    int known = 0;
    const bool ok = in.Take(kMagic) && in.Take("original ") && in.Sized(r.original)
        && in.Take("\nstamp ") && in.Number(known) && (known == 0 || known == 1) && in.Take(" ")
        && in.Number(r.stampSize) && in.Take(" ") && in.Number(r.stampModified) && in.Take(" ")
        && in.Number(r.stampHash) && in.Take("\nsaved ") && in.Number(r.savedAt)
        && in.Take("\ntext ") && in.Sized(r.text) && in.AtEnd();
    if (!ok || r.original.empty())
        return false;
    r.bStampKnown = known == 1;
    record = std::move(r);
    return true;
}
