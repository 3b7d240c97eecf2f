// A firmware file of any content merged with two fixed images, as "Generate Firmware" and
// `compose` read it.
#include "FuzzSupport.h"

#include "app/UComon.h"
#include "compiler/BankDump.h"
#include "compiler/USaveBincc.h"
#include "update/SxComposer.h"

#include <QDir>

FUZZ_MAX_LEN(512 * 1024)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool images = [] {
        QDir(Fuzz_Dir()).mkpath(QStringLiteral("bin"));
        QDir(Fuzz_Dir()).mkpath(QStringLiteral("out"));
        QByteArray b1(16384, '\0'), b2(18432, '\0');
        for (int i = 0; i < b1.size(); ++i)
            b1[i] = char(i * 7);
        for (int i = 0; i < b2.size(); ++i)
            b2[i] = char(i * 13 + 1);
        // A header the composer accepts: with a faulty one it stops before reading the
        // firmware, and the firmware reader would never be reached.
        Config_Image.Image_Header = Header_Defaults();
        Config_Image.Image_Header.Image_Load_Address = Image_Load_Address_Value;
        Config_Image.Image_Header.Second_Address = Second_Address_Value;
        Put_Header(Config_Image_Data::Frames_Size, reinterpret_cast<quint8*>(b2.data()),
                   Config_Image_Data::Bank2_Size - 1);
        FUZZ_CHECK(Bank_Faults(b2).isEmpty());
        Fuzz_File(QStringLiteral("bin/bank1.bin"), b1);
        Fuzz_File(QStringLiteral("bin/bank2.bin"), b2);
        return true;
    }();
    (void)images;
    const QString firmware = Fuzz_File(QStringLiteral("sx38591.sx"), Fuzz_Bytes(data, size));
    Sx_Composer c;
    c.NomeDirSxNew = QDir(Fuzz_Dir()).filePath(QStringLiteral("out")) + QLatin1Char('/');
    c.NomeFileSxNew = QStringLiteral("New_sx38591.sx");
    c.NomeDirBin = QDir(Fuzz_Dir()).filePath(QStringLiteral("bin")) + QLatin1Char('/');
    try {
        (void)c.Compose(firmware);
    } catch (const App_Error&) {
    }
    return 0;
}
