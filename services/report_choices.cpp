/*
 * Builds the ReportRequest for the feedback dialog and for the crash report dialog from a dialog's
 * ReportChoices. Both start from commonRequest, which always sets the comment flag and adds the
 * usage log and screen capture flags as chosen. feedbackRequest then writes the dump and the
 * module markup into the folder and flags each only when its file was written. crashReportRequest
 * instead points the request at the files of the claimed crash.
 */
#include "services/report_choices.h"

#include "platform/system/folders.h"
#include "services/mini_dump.h"

namespace services {

namespace {

// The capture path is copied only with the screen capture flag, so an unticked box leaves
// capturePath empty even when the dialog wrote one.
ReportRequest commonRequest(const ReportChoices& choices, const char* subject, const std::string& folder)
{
    ReportRequest request;
    request.subject = subject;
    request.comment = choices.comment;
    request.email = choices.email;
    request.folder = folder;
    request.flags = kReportComment;
    if (choices.interactionLog)
        request.flags |= kReportUsageLog;
    if (choices.screenCapture) {
        request.flags |= kReportScreenCapture;
        request.capturePath = choices.capturePath;
    }
    return request;
}

} // namespace

ReportRequest feedbackRequest(const ReportChoices& choices, const TesselModule* song, const std::string& folder)
{
    const std::string at = folder.empty() ? platform::temporaryFolder() : folder;
    ReportRequest request = commonRequest(choices, kFeedbackSubject, at);
    // With no folder to write into, the request keeps only the common flags, and no dump or markup
    // file is attempted.
    if (at.empty())
        return request;
    // Each flag is set only when its file was written, so a failed dump or markup adds no member.
    if (choices.technicalData && writeMiniDump(platform::joinPath(at, "Quorbel.dmp")))
        request.flags |= kReportMiniDump;
    if (choices.moduleData && song && writeModuleMarkup(*song, platform::joinPath(at, "Quorbel.xml")))
        request.flags |= kReportModuleData;
    return request;
}

ReportRequest crashReportRequest(const ReportChoices& choices, const PendingReport& pending)
{
    ReportRequest request = commonRequest(choices, kErrorReportSubject, pending.folder);
    // The exception report and the dump are always flagged here, whatever the technicalData box
    // says.
    request.flags |= kReportExceptionReport | kReportMiniDump;
    // The claimed crash's own files, named after its process.
    request.exceptionReportPath = pending.reportPath;
    request.dumpPath = pending.dumpPath;
    if (choices.interactionLog) {
        // The log of this session is not the crash's; without a kept one there is none.
        if (pending.keptLogPath.empty())
            request.flags &= ~static_cast<unsigned>(kReportUsageLog);
        // With the interaction log unchosen, usageLogPath keeps its default.
        request.usageLogPath = pending.keptLogPath;
    }
    return request;
}

} // namespace services
