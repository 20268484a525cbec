/*
 * Reads and writes the part of a project file that every device type shares, and hands the rest to
 * the subclass. Reading checks for Root, then for FileInfo and Device, then compares the
 * DeviceType attribute with the model's own row of the device-type table. Only then does it read
 * the project and device names and call ReadDevice on the <Device> element. Writing builds the
 * same skeleton (FileInfo with computer name, export time and format version; Device with its type
 * and the two names) before calling WriteDevice. Every failure becomes an EVuzuraError whose text
 * starts with InvalidFileMessage.
 */
#include "base_device.h"

#include "device_types.h"
#include "i18n/messages.h"
#include "project_file.h"
#include "util/app_path.h"
#include "util/errors.h"
#include "util/xml_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>

namespace {
// Written as XMLFileVer under FileInfo; ReadDocument never reads FileInfo's attributes, only
// checks that the element exists.
const char* const kXmlFileVer = "V1.0";

// Builds the InvalidFile message, a colon, the path with native separators, a line break and then
// the detail. Every load failure below is reported in this form.
QString InvalidFileMessage(const QString& fileName, const QString& detail) {
    return GetMsg(Msg::InvalidFile) + QStringLiteral(": ") + QDir::toNativeSeparators(fileName) +
           QLatin1Char('\n') + detail;
}

// The local date and time of writing in the user's regional date format.
QString ExportTimeText() {
    // Only the date follows the system locale; the time is always 24-hour HH:mm:ss (for example
    // 14:05:09), whatever the locale.
    const QDateTime now = QDateTime::currentDateTime();
    return QLocale::system().toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           now.time().toString(QStringLiteral("HH:mm:ss"));
}
} // namespace

// Resets the version, project name, serial, hardware version, device name and both voltages (back
// to -1.0). Model, device file, spare type text, region and location are left as they are here;
// door stations clear region and location in their own Init.
void TBaseDevice::Init() {
    FSoftVersion.clear();
    FProjectName.clear();
    FSerial.clear();
    FHDVersion.clear();
    FDeviceName.clear();
    FStandbyVoltage = -1.0;
    FWorkVoltage = -1.0;
}

// A function-local static, so the returned reference stays valid for the program's whole run;
// types with a parameter block override this.
const TParamFields& TBaseDevice::ParamFields() const {
    static const TParamFields none;
    return none;
}

void TBaseDevice::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    // Checked first so that a missing file reports FileDoesNotExist rather than a read fault.
    if (!file.exists())
        throw EVuzuraError(InvalidFileMessage(fileName, GetMsg(Msg::FileDoesNotExist)));
    QByteArray bytes;
    TXmlFault fault;
    if (!ReadWholeFile(fileName, kMaxXmlFileBytes, bytes, &fault))
        throw EVuzuraError(InvalidFileMessage(fileName, XmlFaultText(fault)));
    // Virtual: a concrete model stages the read through LoadStaged, so the live model changes only
    // if ReadDocument returns without throwing.
    LoadFromBytes(bytes, fileName);
}

void TBaseDevice::ReadDocument(const QByteArray& bytes, const QString& fileName) {
    pugi::xml_document doc;
    TXmlFault fault;
    if (!LoadXmlBuffer(bytes, doc, &fault))
        throw EVuzuraError(InvalidFileMessage(fileName, XmlFaultText(fault)));
    // pugixml returns a null node for a child of a null node, so FileInfo and Device can be looked
    // up before Root is checked.
    const pugi::xml_node root = doc.child("Root");
    const pugi::xml_node fileInfo = root.child("FileInfo");
    const pugi::xml_node device = root.child("Device");
    const QString& ownType = FindDeviceType(*this)->TypeText;
    // A document that is some other XML has no <Root> at all; one that has it but lacks a part of
    // the skeleton is a damaged project, and the reader is told which part.
    if (!root)
        throw EVuzuraError(InvalidFileMessage(fileName, GetMsg(Msg::ProjectNotOfType).arg(ownType)));
    if (!fileInfo || !device)
        throw EVuzuraError(InvalidFileMessage(
            fileName, GetMsg(Msg::ProjectElementMissing)
                          .arg(ownType, QLatin1String(!fileInfo ? "FileInfo" : "Device"))));
    const QString fileType = XmlAttr(device, "DeviceType");
    // A DeviceType that belongs to another row names both types. For example, DeviceType "Pirn"
    // loaded into a QV-KLA model gives ProjectOfOtherType with "Pirn" and "QV-KLA". An unknown
    // DeviceType falls through to the same message as a document without Root.
    if (fileType != FileDeviceType()) {
        for (const TDeviceTypeInfo& row : DeviceTypes())
            if (row.FileDeviceType == fileType)
                throw EVuzuraError(
                    InvalidFileMessage(fileName, GetMsg(Msg::ProjectOfOtherType).arg(row.TypeText, ownType)));
        throw EVuzuraError(InvalidFileMessage(fileName, GetMsg(Msg::ProjectNotOfType).arg(ownType)));
    }

    // Set on the staged copy before the fields are read. If reading throws, the copy is dropped,
    // and the live model keeps its previous DeviceFile.
    FDeviceFile = fileName;
    try {
        FProjectName = ProjectFile::ReadStr(device, "DevProjectName");
        FDeviceName = ProjectFile::ReadStr(device, "DeviceName");
        ReadDevice(device);
    } catch (const EProjectFileContent& e) {
        throw EVuzuraError(InvalidFileMessage(fileName, e.Message()));
    }
}

void TBaseDevice::BuildDocument(pugi::xml_document& doc) const {
    NewXmlDocument(doc);
    pugi::xml_node root = doc.append_child("Root");
    pugi::xml_node fileInfo = root.append_child("FileInfo");
    ProjectFile::WriteStr(fileInfo, "PCName", GetComputerNameStr());
    ProjectFile::WriteStr(fileInfo, "ExportTime", ExportTimeText());
    ProjectFile::WriteStr(fileInfo, "XMLFileVer", QString::fromLatin1(kXmlFileVer));
    pugi::xml_node device = root.append_child("Device");
    ProjectFile::WriteStr(device, "DeviceType", FileDeviceType());
    ProjectFile::WriteStr(device, "DevProjectName", FProjectName);
    ProjectFile::WriteStr(device, "DeviceName", FDeviceName);
    // WriteDevice runs last, so DeviceType, DevProjectName and DeviceName are always the first
    // attributes of <Device>.
    WriteDevice(device);
}

QByteArray TBaseDevice::SaveToBytes() const {
    pugi::xml_document doc;
    BuildDocument(doc);
    return XmlToBytes(doc);
}

void TBaseDevice::SaveToFile(const QString& fileName) {
    pugi::xml_document doc;
    BuildDocument(doc);
    QString error;
    // FDeviceFile changes only after a successful save, so a failed Save As keeps the old path.
    if (!SaveXmlFile(fileName, doc, &error))
        throw EVuzuraError(GetMsg(Msg::ProjectFileSaveFail).arg(QDir::toNativeSeparators(fileName), error));
    FDeviceFile = fileName;
}

QString TBaseDevice::DeviceTypeText() const {
    return FindDeviceType(*this)->TypeText;
}

QString TBaseDevice::FileDeviceType() const {
    return FindDeviceType(*this)->FileDeviceType;
}

QString TBaseDevice::FileExtension() const {
    return FindDeviceType(*this)->Extension;
}
