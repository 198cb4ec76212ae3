/*
 * Takes the place of the platform's help viewer and dialog responder, so that tests see requests
 * as plain strings and no window waits for an answer. The overrides append their arguments to
 * public vectors, which a test may clear between steps, and report success.
 */
#pragma once
// Records what the help viewer was asked, and every alert's message, while
// it lives; the previous sink and responder come back afterwards.

#include <string>
#include <vector>

#include "platform/dialogs/platformalerts.h"
#include "platform/dialogs/platformhelpviewer.h"

class HelpViewerLog final : public platform::HelpViewerSink, public platform::DialogResponder
{
public:
    // Each set call returns the one it replaces, which is kept for the destructor. Nested logs
    // must therefore end in reverse order.
    HelpViewerLog()
        : previousSink(platform::setHelpViewerSink(this)), previousResponder(platform::setDialogResponder(this))
    {
    }
    ~HelpViewerLog() override
    {
        platform::setHelpViewerSink(previousSink);
        platform::setDialogResponder(previousResponder);
    }
    // A copy would not be installed itself, yet its destructor would put the previous pair back
    // too early.
    HelpViewerLog(const HelpViewerLog&) = delete;
    HelpViewerLog& operator=(const HelpViewerLog&) = delete;

    bool registerHelpBook(const char* bundleContents) override
    {
        books.push_back(bundleContents);
        return true;
    }
    bool gotoHelpPage(const char* book, const char* page) override
    {
        // A null page asks for the book's start page; a std::string cannot be made from null, so a
        // marker is stored.
        pages.push_back(page != nullptr ? page : "(start)");
        pageBooks.push_back(book != nullptr ? book : "");
        return true;
    }
    bool openDocument(const char* nativePath) override
    {
        documents.push_back(nativePath);
        return true;
    }
    int32_t answerStandardAlert(const platform::StandardAlert& alert) override
    {
        alerts.push_back(alert.message != nullptr ? alert.message : "");
        return platform::kAlertDefaultItem;
    }
    platform::SaveChangesAction answerSaveChanges(const platform::SaveChangesDialog&) override
    {
        return platform::SaveChangesAction::kCancel;
    }

    std::vector<std::string> books;
    std::vector<std::string> pages;
    // The book of each page.
    std::vector<std::string> pageBooks;
    std::vector<std::string> documents;
    std::vector<std::string> alerts;

private:
    platform::HelpViewerSink* previousSink;
    platform::DialogResponder* previousResponder;
};
