// The preview module calls into the program that loads it: the program must
// export every one of those functions, or the Browser tab fails to load. A
// linker keeps only what the program itself uses, so a helper only the
// module calls would go missing without anybody noticing.

#include <QProcess>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The dynamic symbols of a file, undefined or defined ones, without versions.
QSet<QString> DynamicSymbols(const QString& file, bool undefined)
{
    const QString listing = Run(QStringLiteral("nm"),
                                {QStringLiteral("-D"),
                                 undefined ? QStringLiteral("--undefined-only")
                                           : QStringLiteral("--defined-only"),
                                 QStringLiteral("--format=posix"), file});
    QSet<QString> names;
    for (const QString& line : listing.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u' ');
        // A weak reference may stay unresolved.
        if (fields.size() < 2 || fields[1] == QLatin1String("w") || fields[1] == QLatin1String("v"))
            continue;
        names.insert(fields[0].section(u'@', 0, 0));
    }
    return names;
}

// The libraries the module names, as the dynamic linker finds them.
QStringList NeededLibraries(const QString& module)
{
    QStringList paths;
    for (const QString& line : Run(QStringLiteral("ldd"), {module}).split(u'\n')) {
        const int arrow = line.indexOf(QLatin1String("=> /"));
        if (arrow >= 0)
            paths.append(line.mid(arrow + 3).section(u' ', 0, 0));
    }
    return paths;
}

} // namespace

TEST(PreviewModule, EverythingItCallsIsInTheProgramOrItsLibraries)
{
    const QString module = QStringLiteral(ORVANE_PREVIEW_MODULE);
    QSet<QString> defined = DynamicSymbols(QStringLiteral(ORVANE_PROGRAM), false);
    ASSERT_FALSE(defined.isEmpty());
    const QStringList libraries = NeededLibraries(module);
    ASSERT_FALSE(libraries.isEmpty());
    for (const QString& library : libraries)
        defined.unite(DynamicSymbols(library, false));
    QStringList missing;
    for (const QString& name : DynamicSymbols(module, true)) {
        if (!defined.contains(name))
            missing.append(name);
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
}
