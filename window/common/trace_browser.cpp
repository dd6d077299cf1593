/*
 * Turns requests on a trace window into a chosen step, a chosen loop table, a state line and the
 * text of the code view. The free functions at the top find passes by scanning the trace's steps.
 * The class keeps step_, table_, editing_, typedFor_ and prediction_ beside a session that owns
 * the code and the trace. Changes to the session come back through traceChanged, which settles
 * these members before it calls the window's listener. While a prediction exists, or the code
 * differs from what ran, Trace() is null, so much of the code asks Trace() and not the session.
 * Ending a prediction therefore has to come before following steps again.
 */
#include "trace_browser.h"

#include "number_text.h"
#include "trace_text.h"
#include "translation.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace tarvelo {

namespace {

// Compares two steps at one nesting level, counted from 1. A step deeper than that level still
// belongs to the pass around it, so the steps of an inner loop count as part of the outer pass.
bool samePass(const TraceStep &a, const TraceStep &b, int depth)
{
    if (a.depth < depth || b.depth < depth)
        return false;
    const auto &pa = a.passes[std::size_t(depth - 1)];
    const auto &pb = b.passes[std::size_t(depth - 1)];
    // A step that stands for left-out passes is kept apart from a real pass with the same run and
    // pass numbers. This holds only at its own depth; further out it lies in an ordinary pass.
    const bool aLeftOut = a.kind == TraceStep::Kind::leftOut && a.depth == depth;
    const bool bLeftOut = b.kind == TraceStep::Kind::leftOut && b.depth == depth;
    return pa.run == pb.run && pa.pass == pb.pass && aLeftOut == bLeftOut;
}

// `depth` must be at least 1, because the index is depth - 1. The callers either return early at
// depth 0 or move to a step inside a loop first.
bool sameRun(const TraceStep &a, int run, int depth)
{
    return a.depth >= depth && a.passes[std::size_t(depth - 1)].run == run;
}

// Walks back while the neighbour is in the same pass, so it relies on the steps of a pass lying
// next to each other. `step` must be a valid index with a depth of at least `depth`.
std::size_t firstOfPass(const std::vector<TraceStep> &steps, std::size_t step, int depth)
{
    std::size_t first = step;
    while (first > 0 && samePass(steps[first - 1], steps[step], depth))
        --first;
    return first;
}

std::size_t lastOfPass(const std::vector<TraceStep> &steps, std::size_t step, int depth)
{
    std::size_t last = step;
    while (last + 1 < steps.size() && samePass(steps[last + 1], steps[step], depth))
        ++last;
    return last;
}

} // namespace

// Suppose pass 1 is steps 0 to 3 and pass 2 is steps 4 to 7 of one run of a loop. From step 6 this
// gives 4, from 4 it gives 0, and from 0 it stays at 0. An index past the end counts as the last
// step, and a step outside all loops is returned as it is.
std::size_t StartOfPass(const LoopTrace &trace, std::size_t step)
{
    const std::vector<TraceStep> &steps = trace.Steps();
    if (steps.empty())
        return 0;
    step = std::min(step, steps.size() - 1);
    const int depth = steps[step].depth;
    if (depth == 0)
        return step;
    const std::size_t start = firstOfPass(steps, step, depth);
    // The jump to the pass before is made only within the same run of the loop. At the first pass
    // the preceding step is outside the loop or in another run, and the step stays where it is.
    if (start != step || step == 0
        || !sameRun(steps[step - 1], steps[step].passes[std::size_t(depth - 1)].run, depth))
        return start;
    // Already at the start: the start of the pass before.
    return firstOfPass(steps, step - 1, depth);
}

// Mirrors StartOfPass: with passes at steps 0 to 3 and 4 to 7, step 1 gives 3, step 3 gives 7, and
// step 7 stays if the run of the loop ends there.
std::size_t EndOfPass(const LoopTrace &trace, std::size_t step)
{
    const std::vector<TraceStep> &steps = trace.Steps();
    if (steps.empty())
        return 0;
    step = std::min(step, steps.size() - 1);
    const int depth = steps[step].depth;
    if (depth == 0)
        return step;
    const std::size_t end = lastOfPass(steps, step, depth);
    if (end != step || step + 1 == steps.size()
        || !sameRun(steps[step + 1], steps[step].passes[std::size_t(depth - 1)].run, depth))
        return end;
    // Already at the end: the end of the pass after.
    return lastOfPass(steps, step + 1, depth);
}

// Repeated calls stay put once the end is reached, unlike EndOfPass, which goes on to the next
// pass. From step 2 outside a loop, with a loop at steps 3 to 9, the result is 9.
std::size_t EndOfLoop(const LoopTrace &trace, std::size_t step)
{
    const std::vector<TraceStep> &steps = trace.Steps();
    if (steps.empty())
        return 0;
    step = std::min(step, steps.size() - 1);
    int depth = steps[step].depth;
    if (depth == 0) {
        // Not in a loop: the end of the next one.
        std::size_t next = step;
        while (next < steps.size() && steps[next].depth == 0)
            ++next;
        // No loop follows, so there is no run to look up and the step does not move.
        if (next == steps.size())
            return step;
        // The search takes the outermost loop from here, so loops nested in it are passed over
        // together with it.
        step = next;
        depth = 1;
    }
    const int run = steps[step].passes[std::size_t(depth - 1)].run;
    std::size_t end = step;
    while (end + 1 < steps.size() && sameRun(steps[end + 1], run, depth))
        ++end;
    return end;
}

// Splits the label at its dots into one pass number for each level, outermost first, then takes
// the first step that agrees with all of them. Runs are not compared: if two loops both have a
// pass 3, "3" finds the one that ran first.
std::optional<std::size_t> FindPass(const LoopTrace &trace, std::string_view label)
{
    const std::vector<TraceStep> &steps = trace.Steps();
    label = WithoutBlanksAround(label);
    std::vector<int> numbers;
    while (!label.empty()) {
        const auto dot = label.find('.');
        const std::string_view part = label.substr(0, dot);
        int number = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), number);
        // The whole part has to be a number from 1 up. Thus "2.x", "0", "2..5" and a number too
        // large for an int all give no pass.
        if (error != std::errc() || end != part.data() + part.size() || number < 1)
            return std::nullopt;
        numbers.push_back(number);
        label.remove_prefix(dot == std::string_view::npos ? label.size() : dot + 1);
    }
    if (numbers.empty())
        return std::nullopt;
    const int depth = int(numbers.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const TraceStep &s = steps[i];
        // Passes left out stand also for the passes of loops inside them.
        const bool leftOut = s.kind == TraceStep::Kind::leftOut;
        // A step less deep than the label cannot answer it, unless it stands for left-out passes.
        // A step deeper than the label may match, since only the levels both have are compared.
        if (s.depth < depth && !(leftOut && s.depth > 0))
            continue;
        bool matches = true;
        for (int d = 0; d < std::min(depth, s.depth) && matches; ++d) {
            const int number = numbers[std::size_t(d)];
            // At its own level a left-out step matches a range. If it covers passes 4 to 98 at
            // depth 1, the label "7.2" matches it: 7 is in the range, and the 2 has no level here
            // to be compared with.
            matches = leftOut && d == s.depth - 1
                ? number >= s.firstLeftOut && number <= s.lastLeftOut
                : number == s.passes[std::size_t(d)].pass;
        }
        if (matches)
            return i;
    }
    return std::nullopt;
}

// step_ keeps its value while Trace() is null, as during a prediction, so the null check is what
// stops the old index from being used on a trace that is not shown.
const TraceStep *TraceBrowser::ShownStep() const
{
    return Trace() != nullptr && step_ ? &Trace()->Steps()[*step_] : nullptr;
}

int TraceBrowser::MarkedLine() const
{
    const TraceStep *shown = ShownStep();
    return shown != nullptr ? shown->line : 0;
}

int TraceBrowser::LineInView() const
{
    if (const int marked = MarkedLine(); marked > 0)
        return marked;
    const Prediction *prediction = Predicting();
    return prediction != nullptr ? prediction->Table().line : 0;
}

// The user can choose the table of another loop without moving the step. The shown step then has
// no row in that table, and the result is -1.
int TraceBrowser::Row() const
{
    const LoopTrace *trace = Trace();
    if (trace == nullptr || !step_ || table_ < 0)
        return -1;
    const TraceStep &shown = trace->Steps()[*step_];
    return shown.table == table_ ? trace_text::RowOf(trace->Tables()[std::size_t(table_)], *step_)
                                 : -1;
}

TraceBrowser::TraceBrowser(CodeSession &session) : session_(session)
{
    // The listener holds `this`, so the destructor has to take it back before the browser goes.
    // The class cannot be copied, which keeps that pointer right.
    session_.OnTraceChanged([this] { traceChanged(); });
    lastShown_ = session_.ShownExercise();
    // A session that recorded before this browser was made.
    followLatestStep();
    showRunState();
}

TraceBrowser::~TraceBrowser()
{
    session_.OnTraceChanged(nullptr);
}

std::string TraceBrowser::Heading() const
{
    // A prediction comes first, since the session may still hold a trace whose heading would not
    // fit. The changed mark is the one noted when the prediction was made.
    if (prediction_)
        return prediction_text::Heading(
            trace_text::CodeName(prediction_->Code(), predictedChanged_));
    const Exercise shown = session_.ShownExercise();
    // The student's own code, named with its file as it is now.
    // The code shown is named as it is now, also once it has changed since
    // its run: the state line says so.
    if (shown == StudentCode)
        return session_.Trace() == nullptr ? trace_text::NotRunYet(session_.OwnCodeName())
                                           : trace_text::HeadingOf(session_.OwnCodeName());
    if (session_.Trace() == nullptr && shown != nullptr)
        return trace_text::NotRunYet(*session_.Code(shown), session_.Changed(shown));
    if (codeChangedSinceRun())
        return trace_text::HeadingOf(
            trace_text::CodeName(*session_.Code(shown), session_.Changed(shown)));
    return trace_text::Heading(Trace(), session_.TraceOfChangedCode());
}

std::vector<std::string> TraceBrowser::ExerciseNames() const
{
    std::vector<std::string> names;
    for (const ExerciseChoice &choice : session_.Choices())
        names.push_back(choice.name);
    return names;
}

int TraceBrowser::ChosenExercise() const
{
    const std::vector<ExerciseChoice> &choices = session_.Choices();
    const auto found = std::find_if(choices.begin(), choices.end(), [&](const ExerciseChoice &c) {
        return c.exercise == session_.ShownExercise();
    });
    return found == choices.end() ? -1 : int(found - choices.begin());
}

// Ignores an index outside the list and the exercise already shown, so neither clears the table
// chosen or a prediction in progress.
void TraceBrowser::ChooseExercise(int index)
{
    const std::vector<ExerciseChoice> &choices = session_.Choices();
    if (index < 0 || std::size_t(index) >= choices.size() || index == ChosenExercise())
        return;
    const Exercise exercise = choices[std::size_t(index)].exercise;
    table_ = -1; // its first loop
    // The new prediction is made before the session switches, because traceChanged runs inside
    // Choose and reads its table index. choosing_ tells traceChanged to keep it. An exercise
    // without loops gives a null prediction, which ends predicting.
    if (prediction_) {
        prediction_ = predictionOf(exercise, 0);
        choosing_ = prediction_ != nullptr;
    }
    session_.Choose(exercise);
    choosing_ = false;
}

std::vector<TraceTable> TraceBrowser::loops() const
{
    // Asks the session and not Trace(), which is null while predicting: the list of loops is
    // needed then too. A trace of code that has since changed is passed over, as its loops may no
    // longer be those of the code shown.
    if (const LoopTrace *trace = codeChangedSinceRun() ? nullptr : session_.Trace())
        return trace->Tables();
    const Exercise shown = session_.ShownExercise();
    if (shown == nullptr)
        return {};
    const std::shared_ptr<const ExerciseCode> code = session_.Code(shown);
    // A trace built from the code alone, without a run, already has one table for each loop found.
    return LoopTrace(*code).Tables();
}

std::vector<std::string> TraceBrowser::LoopNames() const
{
    std::vector<std::string> names;
    for (const TraceTable &table : loops())
        names.push_back(trace_text::LoopName(table));
    return names;
}

bool TraceBrowser::CanPredict() const
{
    return session_.ShownExercise() != nullptr && !loops().empty();
}

// Gives null, and leaves predictedChanged_ alone, when the code has no loop at this index. Each
// prediction made takes the next number from seeds_, so one seed given to Predict fixes the draws
// of all predictions that follow until the next Predict.
std::unique_ptr<Prediction> TraceBrowser::predictionOf(Exercise exercise, int table)
{
    const std::shared_ptr<const ExerciseCode> code = session_.Code(exercise);
    if (table < 0 || std::size_t(table) >= LoopTrace(*code).Tables().size())
        return nullptr;
    predictedChanged_ = session_.Changed(exercise);
    return std::make_unique<Prediction>(session_.ProcedureFor(exercise), code, std::size_t(table),
                                        seeds_());
}

void TraceBrowser::Predict(std::uint32_t seed)
{
    if (!CanPredict())
        return;
    seeds_.seed(seed);
    // Kept before editing_ is cleared; StopPredicting and traceChanged read it to bring the
    // editing back.
    editingBeforePrediction_ = editing_;
    editing_ = false;
    typedFor_ = nullptr;
    // The loop chosen, whichever the step shown is in.
    prediction_ = predictionOf(session_.ShownExercise(), std::max(table_, 0));
    if (prediction_)
        table_ = int(prediction_->TableIndex());
    showPredictionState();
}

void TraceBrowser::PressPredict(std::uint32_t seed)
{
    if (prediction_)
        StopPredicting();
    else
        Predict(seed);
}

void TraceBrowser::StopPredicting()
{
    if (!prediction_)
        return;
    // Has to go first: CanEdit() is false and ShownStep() is null as long as prediction_ is set,
    // so neither the editing nor the table would come back below.
    prediction_.reset();
    // Back to editing where the student was editing.
    editing_ = editingBeforePrediction_ && CanEdit();
    // The table of the step shown, as before.
    if (const TraceStep *shown = ShownStep(); shown != nullptr && shown->table >= 0)
        table_ = shown->table;
    showRunState();
}

// The summary of a check wins over any hint of what to do. Without a check, a loop that asks
// nothing is told apart before answers are looked for, since there are none to fill in.
void TraceBrowser::showPredictionState()
{
    if (!prediction_)
        return;
    if (const auto &checked = prediction_->Checked())
        state_ = checked->summary;
    else {
        state_ = Translate(prediction_->AsksNothing()      ? prediction_text::asksNothing
                               : prediction_->HasAnswers() ? prediction_text::fillIn
                                                           : prediction_text::noAnswers);
        // The table ends where the run stopped.
        if (const auto stopped = prediction_->StoppedWith())
            (state_ += ' ') += prediction_text::StopsInTheLoop(*stopped);
    }
}

TraceBrowser::Redraw TraceBrowser::GiveAnswers(std::string_view typed)
{
    if (!prediction_)
        return {};
    // Both values are read before the new answers are taken, as they describe the old ones. The
    // first answers taken always redraw, whatever their text; later ones only if the text differs.
    const bool had = prediction_->HasAnswers();
    const std::string before = prediction_->AnswersText();
    if (const std::optional<std::string> refused = prediction_->GiveAnswers(typed)) {
        state_ = *refused;
        return {.state = true};
    }
    if (had && prediction_->AnswersText() == before)
        return {}; // the same again: the table and its check stay
    showPredictionState();
    return {.state = true, .prediction = true};
}

TraceBrowser::Redraw TraceBrowser::NewAnswers()
{
    if (!prediction_)
        return {};
    if (const std::optional<std::string> none = prediction_->NewAnswers()) {
        state_ = *none;
        return {.state = true};
    }
    showPredictionState();
    return {.state = true, .prediction = true};
}

// Text equal to the cell's is no change, so merely leaving a cell does not lose a check.
TraceBrowser::Redraw TraceBrowser::SetCell(std::size_t row, std::size_t column, std::string text)
{
    if (!prediction_ || prediction_->Cell(row, column) == text)
        return {};
    // Read before the change, which forgets the check. Only if there was one do the marks and the
    // state line need drawing again; otherwise typing in a cell leaves the window alone.
    const bool checked = prediction_->Checked().has_value();
    prediction_->SetCell(row, column, std::move(text));
    showPredictionState();
    return {.state = checked, .prediction = checked};
}

TraceBrowser::Redraw TraceBrowser::AddRow()
{
    if (!prediction_)
        return {};
    prediction_->AddRow();
    showPredictionState();
    return {.state = true, .prediction = true};
}

TraceBrowser::Redraw TraceBrowser::RemoveLastRow()
{
    if (!prediction_ || !prediction_->RemoveLastRow())
        return {};
    showPredictionState();
    return {.state = true, .prediction = true};
}

TraceBrowser::Redraw TraceBrowser::Check()
{
    if (!prediction_)
        return {};
    if (!prediction_->Check())
        showPredictionState(); // no answers yet: what to do
    else
        state_ = prediction_->Checked()->summary;
    return {.state = true, .prediction = true};
}

bool TraceBrowser::ShowPredictedTrace()
{
    if (!prediction_)
        return false;
    const auto &checked = prediction_->Checked();
    // With no check, or no wrong row, no row is passed on, and the step stays at the latest one.
    return showPredictedTrace(checked ? checked->FirstWrongRow() : std::nullopt);
}

bool TraceBrowser::ShowCheckedRow(std::size_t row)
{
    return prediction_ && prediction_->Checked() && showPredictedTrace(row);
}

// Hands the prediction's own run to the session as its trace. Without a run it returns false and
// the prediction stays.
bool TraceBrowser::showPredictedTrace(std::optional<std::size_t> row)
{
    if (!prediction_ || prediction_->Trace() == nullptr)
        return false;
    std::optional<std::size_t> step;
    // Looked up while prediction_ still holds the checked rows. A row whose pass is not in the run
    // has no step, and the trace is then shown at its end.
    if (const auto &checked = prediction_->Checked(); checked && row && *row < checked->rows.size())
        step = checked->rows[*row].step;
    // Emptying prediction_ before ShowTrace makes Trace() give the run again when the listener
    // asks for it. The local pointer keeps the prediction, and what is read from it, alive until
    // the end of the call.
    const std::unique_ptr<Prediction> predicted = std::move(prediction_);
    const int table = int(predicted->TableIndex());
    // Heard as a new trace: the window fills its lists anew and shows the end.
    session_.ShowTrace(predicted->Trace(), predictedChanged_);
    if (step)
        ShowStep(*step);
    // Set last, because both following the latest step and ShowStep may have switched to the table
    // of another loop.
    table_ = table;
    return true;
}

void TraceBrowser::SetEditingCode(bool editing)
{
    editing_ = editing && CanEdit();
    if (!editing_)
        typedFor_ = nullptr;
}

bool TraceBrowser::CanRestore() const
{
    return CanEdit() && session_.Changed(session_.ShownExercise());
}

// Decides whether the steps still fit the code shown. Without a trace or an exercise there is
// nothing to compare, and the answer is false.
bool TraceBrowser::codeChangedSinceRun() const
{
    const LoopTrace *trace = session_.Trace();
    const Exercise shown = session_.ShownExercise();
    if (trace == nullptr || shown == nullptr)
        return false;
    // An exercise as written is the same code in every language.
    if (shown != StudentCode && !session_.TraceOfChangedCode())
        return session_.Changed(shown);
    // Compares addresses, not text: for the student's own code, or a run of a changed exercise,
    // the trace fits only while the session gives out the very object that was run.
    return session_.Code(shown).get() != &trace->Code();
}

// Acts only when the trace has appeared or vanished through the change. A second edit while the
// steps are already hidden returns false, which spares the window from filling its lists again.
bool TraceBrowser::afterCodeChange(bool traceWasShown)
{
    if ((Trace() != nullptr) == traceWasShown)
        return false;
    followLatestStep();
    return true;
}

TraceBrowser::Redraw TraceBrowser::CodeChanged(std::string_view text)
{
    // Cleared even if the text cannot be taken, so that TypedAhead() does not go on reporting it.
    typedFor_ = nullptr;
    if (!CanEdit())
        return {};
    // Has to be read before the session takes the text, as that is what can hide the trace or
    // bring it back. The code view is not among the parts to redraw: the text came from there.
    const bool traceWasShown = Trace() != nullptr;
    session_.ChangeShown(text);
    showRunState();
    const bool trace = afterCodeChange(traceWasShown);
    // The student's own code: its unsaved mark, and its name in the list.
    return {.state = true,
            .buttons = true,
            .heading = trace || session_.ShownExercise() == StudentCode,
            .trace = trace};
}

void TraceBrowser::CodeTyped()
{
    if (editing_ && CanEdit())
        typedFor_ = session_.ShownExercise();
}

bool TraceBrowser::TypedAhead() const
{
    // Remembers the exercise and not just a flag, so keys typed for one exercise do not count as
    // typed for another shown later.
    return typedFor_ != nullptr && editing_ && typedFor_ == session_.ShownExercise();
}

TraceBrowser::Redraw TraceBrowser::Restore()
{
    // What was typed goes with the rest of the change.
    typedFor_ = nullptr;
    if (!CanEdit())
        return {};
    const bool traceWasShown = Trace() != nullptr;
    session_.RestoreShown();
    showRunState();
    const bool trace = afterCodeChange(traceWasShown);
    // Unlike an edit, this changes text the view did not supply, so the source is drawn again if
    // it is being edited.
    return {.state = true, .source = editing_, .buttons = true, .heading = trace, .trace = trace};
}

bool TraceBrowser::ShowOwnCode()
{
    if (session_.ShownExercise() == StudentCode || session_.Own() == nullptr)
        return false;
    const std::vector<ExerciseChoice> &choices = session_.Choices();
    const auto own = std::find_if(choices.begin(), choices.end(), [](const ExerciseChoice &c) {
        return c.exercise == StudentCode;
    });
    if (own == choices.end())
        return false;
    ChooseExercise(int(own - choices.begin()));
    return true;
}

// editing_ is set here because traceChanged turns it on only when another exercise comes to be
// shown. If the student's own code was shown already, but only to read, nothing else would open it
// for editing.
void TraceBrowser::NewCode()
{
    // Shown in the code view to edit, the window hearing of it with the rest.
    editing_ = true;
    typedFor_ = nullptr;
    session_.NewCode();
}

void TraceBrowser::RestoreKept(const recovery::Kept &kept)
{
    editing_ = true;
    typedFor_ = nullptr;
    session_.RestoreKept(kept);
}

std::optional<std::string> TraceBrowser::OpenCode(std::string_view path)
{
    const bool editing = editing_;
    // Both members are set before the session is called, since the listener may run during that
    // call and draw from them. If the file cannot be opened they are put back, and text typed
    // ahead still counts as such.
    const Exercise typed = std::exchange(typedFor_, nullptr);
    editing_ = true;
    std::optional<std::string> problem = session_.OpenCode(path);
    if (problem) {
        editing_ = editing;
        typedFor_ = typed;
    }
    return problem;
}

std::optional<std::string> TraceBrowser::SaveCode(const ReplaceCodeFile &replace)
{
    return session_.SaveCode(replace);
}

std::optional<std::string> TraceBrowser::SaveCodeAs(std::string_view path,
                                                    const ReplaceCodeFile &replace)
{
    const bool editing = editing_;
    // Saving an exercise under a path leads to the student's own code, shown to edit, so editing
    // is turned on beforehand. It is put back if the save reports a problem.
    if (session_.ShownExercise() != StudentCode)
        editing_ = editing_ || CanEdit();
    std::optional<std::string> problem = session_.SaveCodeAs(path, replace);
    if (problem)
        editing_ = editing;
    return problem;
}

// Editing wins over everything else, since the source is shown whether or not there is a trace.
// Trace() is also null while predicting, which is why that case is found in the second test.
TraceBrowser::CodeShown TraceBrowser::CodeViewShows() const
{
    if (editing_)
        return CodeShown::source;
    if (Trace() == nullptr)
        return prediction_ || session_.ShownExercise() != nullptr ? CodeShown::unmarkedCode
                                                                  : CodeShown::nothing;
    return Step() ? CodeShown::markedCode : CodeShown::unmarkedCode;
}

std::string TraceBrowser::CodeViewText() const
{
    const CodeShown shown = CodeViewShows();
    if (shown == CodeShown::nothing)
        return {};
    if (shown == CodeShown::source)
        return CodeText();
    // Holds the session's code for as long as the reference below is used. It is filled only when
    // there is neither a trace nor a prediction; an exercise is then sure to be shown, or the view
    // would hold nothing and the method would have returned.
    std::shared_ptr<const ExerciseCode> unrun;
    if (Trace() == nullptr)
        unrun = prediction_ ? nullptr : session_.Code(session_.ShownExercise());
    const ExerciseCode &code = prediction_ ? prediction_->Code() : unrun ? *unrun : Trace()->Code();
    std::string text;
    for (const std::string &line :
         trace_text::MarkedCode(code, shown == CodeShown::markedCode ? MarkedLine() : 0)) {
        if (!text.empty())
            text += '\n';
        text += line;
    }
    return text;
}

bool TraceBrowser::SourceMustBeReplaced(std::string_view shown) const
{
    // A view whose last line is not ended holds the same code.
    return editing_ && !TypedAhead() && WithLastLineEnded(WithLf(shown)) != CodeText();
}

// The order matters: the prediction goes first so that Trace() can give the run, the editing is
// then settled for the exercise shown, and the step, table and state line follow from both.
void TraceBrowser::traceChanged()
{
    // A run, or another exercise, ends predicting; but not the prediction
    // made for the exercise being chosen.
    if (!choosing_ && prediction_) {
        prediction_.reset();
        editing_ = editingBeforePrediction_;
    }
    // Another exercise shown is not edited by the keys meant for the last:
    // the student's own code is shown to edit, an exercise to read.
    if (const Exercise shown = session_.ShownExercise(); shown != lastShown_) {
        lastShown_ = shown;
        editing_ = shown == StudentCode;
        typedFor_ = nullptr;
    }
    followLatestStep();
    showRunState();
    // Called last, so that the window reads members that already agree with each other.
    if (onTraceChanged_)
        onTraceChanged_();
}

// Starts from the table chosen before, then lets the predicted loop or the loop of the latest step
// override it. A last step outside all loops leaves the earlier choice standing.
void TraceBrowser::followLatestStep()
{
    const LoopTrace *trace = Trace();
    step_.reset();
    if (trace != nullptr && !trace->Steps().empty())
        step_ = trace->Steps().size() - 1;
    const int tables = int(loops().size());
    // With three loops, -1 becomes 0 and 5 becomes 2. No loops is handled apart, because
    // std::clamp needs a lower bound that is not above the upper one.
    table_ = tables == 0 ? -1 : std::clamp(table_, 0, tables - 1);
    if (prediction_)
        table_ = int(prediction_->TableIndex());
    else if (const TraceStep *shown = ShownStep(); shown != nullptr && shown->table >= 0)
        table_ = shown->table;
}

// The first that applies is said: a prediction, an error in the code, code changed since its run,
// own code not run yet, then the state of the run. An error thus hides the message that the code
// has changed.
void TraceBrowser::showRunState()
{
    if (prediction_) {
        showPredictionState();
        return;
    }
    // Changed code that cannot run says why until it is mended or restored.
    const std::optional<CodeError> error = session_.ShownError();
    if (error)
        state_ = error->Text();
    else if (codeChangedSinceRun())
        state_ = Translate(trace_text::codeChangedSinceRun);
    else if (Trace() == nullptr && session_.ShownExercise() == StudentCode)
        state_ = Translate(trace_text::runOwnCode);
    else
        state_ = trace_text::State(Trace());
}

// False also means that the step is the one shown already, so a caller can skip drawing.
bool TraceBrowser::ShowStep(std::size_t step)
{
    if (Trace() == nullptr || step >= Trace()->Steps().size() || step_ == step)
        return false;
    step_ = step;
    // The table of the loop this step is in.
    if (const int table = Trace()->Steps()[step].table; table >= 0)
        table_ = table;
    return true;
}

bool TraceBrowser::Go(Move move)
{
    if (Trace() == nullptr || Trace()->Steps().empty())
        return false;
    // With a trace that has steps, step_ is normally set by followLatestStep; 0 is the fallback.
    // Moves past either end give the same index, which ShowStep reports as no change.
    const std::size_t from = step_.value_or(0);
    std::size_t to = from;
    switch (move) {
    case Move::back:
        to = from == 0 ? 0 : from - 1;
        break;
    case Move::forward:
        to = std::min(from + 1, Trace()->Steps().size() - 1);
        break;
    case Move::startOfPass:
        to = StartOfPass(*Trace(), from);
        break;
    case Move::endOfPass:
        to = EndOfPass(*Trace(), from);
        break;
    case Move::endOfLoop:
        to = EndOfLoop(*Trace(), from);
        break;
    }
    return ShowStep(to);
}

bool TraceBrowser::ShowRow(int row)
{
    if (Trace() == nullptr || table_ < 0)
        return false;
    const TraceTable &shown = Trace()->Tables()[std::size_t(table_)];
    if (row < 0 || std::size_t(row) >= shown.rows.size())
        return false;
    // The row leads to the first step of its pass, and ShowStep then sets the table again from
    // that step.
    return ShowStep(shown.rows[std::size_t(row)].firstStep);
}

// A failed search changes only the state line. The step, the table and the keyboard focus stay as
// they were.
TraceBrowser::Redraw TraceBrowser::GoToPass(std::string_view typed)
{
    if (Trace() == nullptr)
        return {};
    const std::optional<std::size_t> step = FindPass(*Trace(), typed);
    if (!step) {
        state_ = trace_text::NoSuchPass(typed);
        return {.state = true};
    }
    // After a pass that was not there, the run's state again. Found, whether
    // or not it is the step already shown: back to the steps.
    showRunState();
    ShowStep(*step);
    return {.state = true, .step = true, .focusSteps = true};
}

void TraceBrowser::ChooseTable(int table)
{
    const int tables = int(loops().size());
    table_ = table >= 0 && table < tables ? table : -1;
    // Choosing the loop already predicted keeps the table as filled in so far; another loop
    // replaces the prediction with a blank one.
    if (prediction_ && table_ >= 0 && std::size_t(table_) != prediction_->TableIndex()) {
        prediction_ = predictionOf(session_.ShownExercise(), table_);
        showPredictionState();
    }
}

std::string TraceBrowser::TextToCopy() const
{
    return Trace() != nullptr ? trace_text::Text(*Trace()) : std::string();
}

void TraceBrowser::Copied(bool done)
{
    // Success puts the run's state back, which also clears the message left by an earlier failed
    // copy.
    if (done)
        showRunState();
    else
        state_ = std::string(Translate(trace_text::clipboardBusy));
}

} // namespace tarvelo
