// The main window and the program-wide lists: the vocabulary and key-field editors and the
// header definitions.
#include "shell/TF_ROVAMain.h"

#include "model/TF_EditHeaderProperty.h"
#include "model/TF_EditRecord.h"
#include "model/TF_EditVocabulary.h"

void TF_ROVAMain::CreateListEditors() {
    VocabularyEditors = {new TF_EditLocation(this), new TF_EditSpecies(this),
                         new TF_EditWaldkante(this)};
    HeaderPropertyEditor = new TF_EditHeaderProperty(this);
    RecordEditor->SetVocabularyEditors(VocabularyEditors);
}

void TF_ROVAMain::EditVocabularyCommand(TVocabularyKind kind) {
    VocabularyEditors[static_cast<size_t>(kind)]->Execute();
}

void TF_ROVAMain::EditHeaderPropertiesCommand() {
    HeaderPropertyEditor->Execute();
}

void TF_ROVAMain::EditDefinitionListCommand() {
    if (!RecordEditorOpen()) {
        RecordEditor->Execute(nullptr, nullptr, ModeHeaderDefinitions);
    }
}
