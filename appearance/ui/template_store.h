#pragma once
// The Save Template and Load Template buttons of the Colors and Print Options dialogs:
// one flow over a named list of templates (platform::NamedList) and its file.
#include <QWidget>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "appearance/ui/template_list_dialog.h"
#include "appearance/ui/template_name_dialog.h"
#include "platform/file_outcome.h"
#include "platform/ui/show_message.h"

namespace appearance {

// How a dialog's templates are kept: read and written whole (a file that cannot be
// read is an empty list, as the reader gives it, and is not told), and the question
// asked before a template of the same name is replaced.
template <class List>
struct TemplateStore {
    std::function<platform::FileReading<List>()> load;
    std::function<platform::FileOutcome(const List&)> save;
    std::string replaceQuestion;
};

// Asks for a name, and asks again before replacing a template of that name; then
// puts make(name) in the list and writes it, saying so when the file cannot be written.
template <class List>
void SaveTemplate(QWidget* owner, const TemplateStore<List>& store,
                  const std::function<typename List::value_type(const std::string& name)>& make) {
    const std::optional<std::string> name = AskTemplateName(owner);
    if (!name || name->empty()) return;
    List templates = store.load().value;
    if (const std::optional<std::size_t> existing = templates.find(*name)) {
        if (platform::ShowMessage(owner, store.replaceQuestion, "Question", platform::MessageIcon::Question,
                                  platform::MessageButtons::YesNo) != platform::MessageResult::Yes) {
            return;
        }
        templates.remove(*existing);
    }
    templates.insert(make(*name));
    if (store.save(templates).status != platform::FileStatus::Written) {
        platform::ShowMessage(owner, "Could not save the report to the disk!", "ERROR",
                              platform::MessageIcon::Information);
    }
}

// Lists the stored templates, deleting one (and writing the file) on request; the
// template chosen with OK.
template <class List>
std::optional<typename List::value_type> LoadTemplate(QWidget* owner, const TemplateStore<List>& store) {
    List templates = store.load().value;
    std::vector<std::string> names;
    names.reserve(templates.size());
    for (const auto& item : templates.items()) names.push_back(item.name);
    const std::optional<std::size_t> chosen = ChooseTemplate(owner, std::move(names), [&](std::size_t index) {
        templates.remove(index);
        return store.save(templates).status == platform::FileStatus::Written;
    });
    if (!chosen || *chosen >= templates.size()) return std::nullopt;
    return templates[*chosen];
}

}  // namespace appearance
