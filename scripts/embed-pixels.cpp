// Turns the program's icon pictures (PNG) into a C++ source holding their
// pixels, so that the start shows the icon without decoding pictures (the
// first picture read also looks through every picture-format plugin).
// Built and run by the build:
//   velmora_embed_pixels <out.cpp> <picture.png>...
// Each picture must be square; its pixels are written as premultiplied ARGB
// 32-bit values, row by row from the top.
#include <QFile>
#include <QImage>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <out.cpp> <picture.png>...\n", argv[0]);
        return 2;
    }
    QString text;
    QTextStream out(&text);
    out << "// Made by the build from the icon pictures; not to be edited.\n"
           "#include \"core/IconPixels.h\"\n\nnamespace {\n";
    QStringList entries;
    for (int i = 2; i < argc; ++i) {
        const QImage read(QString::fromLocal8Bit(argv[i]));
        if (read.isNull() || read.width() != read.height()) {
            std::fprintf(stderr, "%s: not a square picture\n", argv[i]);
            return 1;
        }
        const QImage image = read.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const int size = image.width();
        out << "const unsigned int kPixels" << size << "[] = {";
        for (int y = 0; y < size; ++y) {
            const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
            for (int x = 0; x < size; ++x)
                out << ((x % 8) ? " " : "\n    ") << "0x" << QString::number(line[x], 16) << "u,";
        }
        out << "\n};\n";
        entries << QStringLiteral("    {%1, kPixels%1},\n").arg(size);
    }
    out << "} // namespace\n\nconst IconPixels kIconPixels[] = {\n" << entries.join(QString()) << "};\n"
        << "const int kIconPixelsCount = " << entries.size() << ";\n";
    out.flush();
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0) {
        std::fprintf(stderr, "%s: cannot write\n", argv[1]);
        return 1;
    }
    return 0;
}
