// The student's own program: code written from a blank page or opened from a
// file, run by the interpreter and traced as a changed exercise is. It knows
// its file (none until saved) and whether the text differs from what was
// last opened, saved or made new, so that no change is lost unasked.
#pragma once

#include "code_error.h"
#include "code_file.h"
#include "exercise_code.h"
#include "exercises.h"
#include "interpreter.h"
#include "loop_trace.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tarvelo {

// What New puts in the code view: the head of a procedure whose name the
// student may change, dialogue.ClearResults(); and one comment that says
// what a student can call.
std::string BlankOwnCode();
// Where the caret goes in the blank, as an offset into its UTF-8: at the end
// of its body's last line, so that the student's first Enter starts the
// first line of their own inside the procedure.
std::size_t BlankOwnCodeCaret(std::string_view blank);

// The procedure a text holds: the name of its first head
// void Name(Dialogue &...), found by the interpreter's tokens, or why there
// is none, with the line to look at.
struct FoundProcedure {
    std::string name;
    std::optional<CodeError> none;
};
FoundProcedure FindProcedure(std::string_view text);

class OwnCode {
public:
    // The place its numbers report and its trace reads them by: never the
    // name of a file of the program's own, whatever the student's file is
    // called, so that a number made inside the number types is never taken
    // for one of the student's.
    static constexpr std::string_view place = "your code";

    // `text` must hold a procedure (FindProcedure); it counts as saved.
    // `form` is how its file writes its lines, kept for its saves.
    OwnCode(std::string_view text, std::string path, std::int64_t passBudget,
            CodeFileForm form = {});

    // The text as the code view gives it back, checked at once. Without a
    // procedure head the name and the code mapped last stay.
    void Change(std::string_view text);
    // Saved at `path` as it is now.
    void Saved(std::string path);

    // Lines end in LF.
    const std::string &Text() const { return text_; }
    // The procedure's name, as the Exercise list shows it: "MyLoop".
    const std::string &Name() const { return name_; }
    // The file, UTF-8; empty until saved.
    const std::string &Path() const { return path_; }
    // How its file writes its lines: as the file opened had them.
    const CodeFileForm &Form() const { return form_; }
    // Whether the text differs from the file (or, never saved, from the
    // text it began as).
    bool Unsaved() const { return text_ != savedText_; }
    // How the heading names the file: "loop.cpp", "loop.cpp, not saved",
    // or "not saved" before the first save.
    std::string FileLabel() const;

    // Why it cannot run; nothing when it can.
    const std::optional<CodeError> &Error() const { return error_; }
    // The code its trace is made from: the last that could be mapped.
    std::shared_ptr<const ExerciseCode> Code() const { return code_; }
    // What runs it, for RunExercise: the interpreted procedure, or one
    // message that says why it cannot run.
    Procedure ProcedureFor() const;
    // As CodeEdits::Run does for a changed exercise.
    void Run(Dialogue &dialogue, LoopTrace *trace = nullptr) const;

private:
    std::int64_t passBudget_;
    std::string text_;
    std::string savedText_;
    std::string path_;
    CodeFileForm form_;
    std::string name_;
    std::shared_ptr<const InterpretedProcedure> procedure_;
    std::shared_ptr<const ExerciseCode> code_;
    std::optional<CodeError> error_;
};

} // namespace tarvelo
