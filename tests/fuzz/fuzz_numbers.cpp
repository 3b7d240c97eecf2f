// The number syntax of every value, and the dotted addresses: typed or read from a file.
#include "FuzzSupport.h"

#include "configurations/TextToInt.h"
#include "update/EthernetUpdate.h"

FUZZ_MAX_LEN(4096)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = Fuzz_Bytes(data, size);
    // The same bytes are tried as UTF-8 and as Latin-1, so bytes that are not valid UTF-8 still
    // reach the parsers as characters.
    for (const QString& text : {QString::fromUtf8(bytes), QString::fromLatin1(bytes)}) {
        const std::optional<qint32> v = Parse_Int(text);
        // Text_To_Int must give the parsed value, or the default it is given when parsing fails.
        // Two different defaults show that the fallback is not a fixed number.
        FUZZ_CHECK(Text_To_Int(text, 7) == v.value_or(7));
        FUZZ_CHECK(Text_To_Int(text, -7) == v.value_or(-7));
        if (v)
            FUZZ_CHECK(Parse_Int(QString::number(*v)) == v);
        FUZZ_CHECK(Text_In_Range(text, 0, 255) == (v && *v >= 0 && *v <= 255));

        std::array<QString, 4> parts;
        // Every piece of an accepted dotted address must be a number from 0 to 255.
        if (Split_IP_Address(text, parts)) {
            for (const QString& p : parts) {
                const std::optional<qint32> n = Parse_Int(p.trimmed());
                FUZZ_CHECK(n && *n >= 0 && *n <= 255);
            }
        }
    }
    return 0;
}
