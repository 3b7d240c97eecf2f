/*
 * Helpers shared by the fuzz targets. They keep one temporary folder for the whole process and
 * write input files into it. They cut an input at NUL bytes, report a broken property and abort,
 * and add a -max_len flag to the fuzzer's arguments when the command line has none.
 */
#include "FuzzSupport.h"

#include <cstring>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

QString Fuzz_Dir()
{
    static QTemporaryDir dir;
    return dir.path();
}

QString Fuzz_File(const QString& name, const QByteArray& data)
{
    const QString path = QDir(Fuzz_Dir()).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        Fuzz_Fail("cannot write the input file");
    return path;
}

QList<QByteArray> Fuzz_Parts(const QByteArray& input, int parts)
{
    QList<QByteArray> out = input.split('\0');
    while (out.size() > parts) {
        // Surplus pieces are joined back onto the last kept piece with their NUL, so "a\0b\0c" cut
        // into 2 parts gives "a" and "b\0c".
        out[parts - 1] += '\0' + out.takeLast();
    }
    while (out.size() < parts)
        out.append(QByteArray());
    return out;
}

void Fuzz_Fail(const char* what)
{
    std::fprintf(stderr, "fuzz property broken: %s\n", what);
    std::abort();
}

void Fuzz_Default_Max_Len(int* argc, char*** argv, size_t bytes)
{
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0)
            return;
    // These are static so that the argv pointers handed back stay valid after the function
    // returns.
    static std::string flag;
    static std::vector<char*> args;
    flag = "-max_len=" + std::to_string(bytes);
    args.assign(*argv, *argv + *argc);
    args.push_back(flag.data());
    args.push_back(nullptr);
    *argc = int(args.size()) - 1;
    *argv = args.data();
}
