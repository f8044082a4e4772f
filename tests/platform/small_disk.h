#pragma once
// A small tmpfs of the test's own, where the system lets it mount one: a disk
// that fills up or turns read-only on demand.

#include "tests/files.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/mount.h>

namespace pm {

class SmallDisk {
public:
    explicit SmallDisk(const QString& at, const char* size = "64k") : at_(at.toLocal8Bit()) {
        QDir().mkpath(at);
        mounted_ = ::mount("tmpfs", at_.constData(), "tmpfs", 0,
                           (QByteArray("mode=0755,size=") + size).constData()) == 0;
    }
    ~SmallDisk() {
        if (mounted_)
            ::umount2(at_.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    bool makeReadOnly() {
        return ::mount(nullptr, at_.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // Fills the disk, then frees `pages` pages of 4 KiB.
    void fill(int pages) {
        const QString filler = QString::fromLocal8Bit(at_) + "/filler";
        FillDiskWith(filler);
        QVERIFY(QFile::resize(filler, QFileInfo(filler).size() - 4096LL * pages));
    }

private:
    QByteArray at_;
    bool mounted_ = false;
};

} // namespace pm
