// The trace window's, the prediction's, the code files' and the interpreter's
// texts in another language: the sentences come out of the Spanish catalog
// with their numbers and names in place, and English stays as it always was.
#include "code_file.h"
#include "exercise_registry.h"
#include "exercises.h"
#include "form_layout.h"
#include "interpreter.h"
#include "joined.h"
#include "loop_trace.h"
#include "number.h"
#include "prediction.h"
#include "scripted_dialogue.h"
#include "text_size.h"
#include "trace_text.h"
#include "traced_run.h"
#include "translation.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using namespace tarvelo;
using Lines = std::vector<std::string>;

namespace {

// Each test leaves the program in English, as it found it.
class TraceTextInSpanish : public ::testing::Test {
protected:
    // SetLanguage changes one setting that the whole program shares. TearDown also runs when an
    // ASSERT leaves a test early, so a failure halfway through the Spanish part does not make
    // later tests start in Spanish.
    void TearDown() override { SetLanguage("en"); }
};

// One sentence with the text expected in each language. The sentence is held as a function and not
// as a finished string, because it must be worded again after every SetLanguage; a string built
// with the table would stay in English for good.
struct Sentence {
    // Streamed into the failure message, to tell which entry of the long table went wrong.
    const char *name;
    std::function<std::string()> say;
    std::string english;
    std::string spanish;
};

// What a student reads of the procedure Test whose body is `body` (from line
// 3): why it cannot run, or the last thing its run showed.
std::string codeSays(std::string_view body, std::int64_t passBudget = 1000)
{
    const InterpretedProcedure procedure(
        "test.cpp", "void Test(Dialogue &dialogue)\n{\n" + std::string(body) + "}\n", "Test");
    // A procedure with an error is not run: its error text is the answer. Bodies that pass this
    // point are judged by what they show while running.
    if (procedure.Error())
        return procedure.Error()->Text();
    // No scripted answers are supplied, so a body given here should not ask for input.
    tarvelo::testing::ScriptedDialogue dialogue({});
    // passBudget limits the passes of a loop, which is what lets a body such as while (d > 0) { d
    // = d; } come back at all. With the default of 1000 that run is stopped, and its last event is
    // the message saying so.
    RunExercise([&](Dialogue &d) { procedure.Run(d, passBudget); }, dialogue);
    // back() on an empty vector is undefined, so a run that showed nothing gives an empty string
    // instead.
    return dialogue.events.empty() ? std::string() : dialogue.events.back();
}

// Step `step` of a traced run of `exercise` with `answers`, as the trace
// window lists it, traced in the language set now.
std::string tracedStep(Exercise exercise, Lines answers, std::size_t step)
{
    tarvelo::testing::ScriptedDialogue dialogue(std::move(answers));
    // The trace is made from the exercise's code first and filled by RunTraced afterwards; its
    // steps can be read only after that call.
    LoopTrace trace(*CodeOf(exercise));
    RunTraced(exercise, dialogue, trace);
    return trace_text::Step(trace.Steps().at(step));
}

// The cells of the last row of the run's first trace table, joined by " | ".
std::string lastRow(Exercise exercise, Lines answers)
{
    tarvelo::testing::ScriptedDialogue dialogue(std::move(answers));
    LoopTrace trace(*CodeOf(exercise));
    RunTraced(exercise, dialogue, trace);
    const TraceTable &table = trace.Tables().at(0);
    // For a table without rows, size() - 1 wraps round to a huge index and at() throws, where
    // back() would be undefined. A last cell that is empty still gets its separator, so the joined
    // text can end in " | ".
    return Joined(trace_text::Cells(table, table.rows.at(table.rows.size() - 1)), " | ");
}

// The access key of a caption: the letter after its "&", in lower case.
char accessKey(std::string_view caption)
{
    const std::size_t at = caption.find('&');
    // An "&" that ends the caption has no letter after it and gives '\0'. The cast to unsigned
    // char is needed because tolower is undefined for negative values, which the bytes of accented
    // letters can be where char is signed.
    return at + 1 < caption.size() ? char(std::tolower((unsigned char)caption[at + 1])) : '\0';
}

} // namespace

// A trace is said in the language chosen when it is shown: after View >
// Language, the steps and cells already recorded read in the new one.
TEST_F(TraceTextInSpanish, ATraceRecordedInEnglishIsShownInSpanish)
{
    tarvelo::testing::ScriptedDialogue dialogue({"9"});
    LoopTrace trace(*CodeOf(PrimeExercise));
    RunTraced(PrimeExercise, dialogue, trace);
    // Looks up the same recorded step at each call and words it anew, so the two expectations
    // below differ only in the language set. If no such step was recorded, the empty string fails
    // the comparison.
    const auto loopTest = [&] {
        for (const TraceStep &step : trace.Steps())
            if (step.kind == TraceStep::Kind::test && step.pass == 1)
                return trace_text::StepText(step);
        return std::string();
    };
    // Checked before the switch, to show that the trace was recorded and read in English: 9 % 2 is
    // 1, not 0, so the condition holds and pass 1 begins.
    EXPECT_EQ(loopTest(), "9 % 2 = 1, so n % d != 0 is true: pass 1 begins");
    ASSERT_TRUE(SetLanguage("es"));
    EXPECT_EQ(loopTest(), "9 % 2 = 1, así que n % d != 0 es true: empieza la vuelta 1");
    EXPECT_EQ(trace_text::StepText(trace.Steps().back()),
              std::string(Translate("The exercise ends")));
    // The check above would also pass if the catalog lacked this sentence and Translate gave the
    // English back; this one rules that out.
    EXPECT_NE(trace_text::StepText(trace.Steps().back()), "The exercise ends");
}

TEST_F(TraceTextInSpanish, SaysEachSentenceWithItsNumbersInPlace)
{
    using namespace prediction_text;
    // Several entries come in pairs to cover both singular and plural wording, such as 9 of 12
    // cells and 1 of 1 cell, or 1 pass and 4 passes. Others show that blanks around an inserted
    // text are dropped, as with " 2.5 " and " Not a square ". Text from the exercise itself, its
    // messages and variable names, stays as it is in both languages, and so does the comma in
    // 1,000.
    const std::vector<Sentence> sentences{
        {"cells right", [] { return CellsRight(9, 12); }, "9 of 12 cells right",
         "9 de 12 casillas correctas"},
        {"one cell right", [] { return CellsRight(1, 1); }, "1 of 1 cell right",
         "1 de 1 casilla correcta"},
        {"one pass, none written", [] { return PassesDiffer(1, 0); },
         "The loop ran 1 pass; you wrote none.", "El bucle dio 1 vuelta; no escribiste ninguna."},
        {"passes written", [] { return PassesDiffer(4, 3); }, "The loop ran 4 passes; you wrote 3.",
         "El bucle dio 4 vueltas; escribiste 3."},
        {"one answer too few", [] { return AsksForMore("12", 1); },
         "With 12 the exercise asks for more than this answer: add the rest.",
         "Con 12 el ejercicio pide más de una respuesta: añade las que faltan."},
        {"answers too few", [] { return AsksForMore("12 7", 2); },
         "With 12 7 the exercise asks for more than these 2 answers: add the rest.",
         "Con 12 7 el ejercicio pide más respuestas que estas 2: añade las que faltan."},
        {"answers too many", [] { return AsksForFewer("5 6 0", 1, 3); },
         "With 5 6 0 the exercise asks for 1 answer, not 3: leave out the rest.",
         "Con 5 6 0 el ejercicio pide 1 respuesta, no 3: quita las que sobran."},
        {"passes left out", [] { return TooManyPasses("40", 25, false, false); },
         "With 40 the loop runs more than 25 passes: too many to write. Try a smaller number.",
         "Con 40 el bucle da más de 25 vueltas: son demasiadas para escribir. Prueba con un "
         "número más pequeño."},
        {"no pass", [] { return NoPass("1 0", true); },
         "With 1 0 the loop runs no pass: nothing to write. Try other answers.",
         "Con 1 0 el bucle no da ninguna vuelta: no hay nada que escribir. Prueba con otras "
         "respuestas."},
        {"stops first", [] { return StopsBeforeTheLoop("-3", " Not a square ", false); },
         "With -3 the exercise stops before the loop with the message: Not a square. Try another "
         "number.",
         "Con -3 el ejercicio se detiene antes del bucle con el mensaje: Not a square. Prueba con "
         "otro número."},
        {"wrong cell", [] { return FirstWrongCell("2", "d", "4", "3"); },
         "Pass 2, d: you wrote 4, it was 3.", "Vuelta 2, d: escribiste 4, era 3."},
        {"cell left empty", [] { return FirstWrongCell("1", "d", "", "2"); },
         "Pass 1, d: you wrote nothing, it was 2.", "Vuelta 1, d: no escribiste nada, era 2."},
        {"cell as written", [] { return WrittenCell("2", "d", "4"); }, "Pass 2, d: 4",
         "Vuelta 2, d: 4"},
        {"cell not yet written", [] { return WrittenCell("1", "n", ""); }, "Pass 1, n: empty",
         "Vuelta 1, n: vacía"},
        {"spoken empty cell", [] { return SpokenCell("1", "Printed", "", true, "", false); },
         "Pass 1, Printed: empty, right", "Vuelta 1, Printed: vacía, bien"},
        {"spoken cell past the end", [] { return SpokenCell("3", "n", "15", false, "", true); },
         "Pass 3, n: 15, wrong, the loop had ended",
         "Vuelta 3, n: 15, mal, el bucle ya había terminado"},
        {"heading", [] { return Heading("PrimeExercise (prime_exercise.cpp)"); },
         "Predict the trace table of PrimeExercise (prime_exercise.cpp)",
         "Predice la tabla de traza de PrimeExercise (prime_exercise.cpp)"},
        {"no such pass", [] { return trace_text::NoSuchPass(" 2.5 "); },
         "This run has no pass 2.5.", "Esta ejecución no tiene vuelta 2.5."},
        {"not run yet", [] { return trace_text::NotRunYet("MyLoop (loop.cpp)"); },
         "No run of MyLoop (loop.cpp) traced yet",
         "Todavía no se ha trazado ninguna ejecución de MyLoop (loop.cpp)"},
        {"state before a run", [] { return trace_text::State(nullptr); },
         "Run an exercise while this window is open to see its trace.",
         "Ejecuta un ejercicio con esta ventana abierta para ver su traza."},
        {"a file that is not there",
         [] { return OpenCodeFile("/no-such-folder-of-tarvelo/nada.cpp").problem.value_or(""); },
         "nada.cpp cannot be opened: there is no such file.",
         "No se puede abrir nada.cpp: ese archivo no existe."},
        {"a device's name",
         [] { return SaveCodeFile("/no-such-folder-of-tarvelo/CON.cpp", "").value_or(""); },
         "CON.cpp was not saved: Windows keeps the name CON for a device; choose another name.",
         "CON.cpp no se ha guardado: Windows reserva el nombre CON para un dispositivo; elige otro "
         "nombre."},
        {"a division by zero while running",
         [] {
             // The division throws, and the sentence is taken from the exception. The throw
             // happens inside the function, so the message is made again in each language.
             try {
                 (void)(Integer(7) / Integer(0));
             } catch (const DivisionFailure &failure) {
                 // Copied into a string, because the pointer from what() is good only as long as
                 // the exception lives.
                 return std::string(failure.what());
             }
             // Reached only if nothing was thrown; the empty string then matches neither expected
             // sentence.
             return std::string();
         },
         "The result of 7 / 0 has no value: nothing divides by zero.",
         "El resultado de 7 / 0 no tiene valor: nada se puede dividir entre cero."},
        {"unsaved changes", [] { return SaveChangesQuestion("/home/ana/loop.cpp"); },
         "Save the changes to loop.cpp?", "¿Guardar los cambios de loop.cpp?"},
        {"unsaved code never saved", [] { return SaveChangesQuestion(""); },
         "Save the changes to your code?", "¿Guardar los cambios de tu código?"},
        {"no such variable", [] { return codeSays("Integer a = 1;\nb = a;\n"); },
         "Line 4: there is no variable called 'b' here.",
         "Línea 4: aquí no hay ninguna variable llamada 'b'."},
        {"a word of another C++", [] { return codeSays("switch (1) {\n}\n"); },
         "Line 3: 'switch' is not part of Tarvelo's C++; use if and else if.",
         "Línea 3: 'switch' no forma parte del C++ de Tarvelo; usa if y else if."},
        {"else without if", [] { return codeSays("Integer a = 1;\nelse a = 2;\n"); },
         "Line 4: this 'else' has no 'if' before it.",
         "Línea 4: este 'else' no tiene ningún 'if' antes."},
        {"a type that cannot hold the value",
         [] { return codeSays("Double x = 2.5;\nInteger i = x;\n"); },
         "Line 4: 'i' is an Integer; it cannot hold a Double.",
         "Línea 4: 'i' es un Integer; no puede guardar un Double."},
        {"division by zero worked out first",
         [] { return codeSays("Integer a = 1;\na = 7 / 0;\n"); }, "Line 4: this divides by zero.",
         "Línea 4: esto divide entre cero."},
        {"a loop without end",
         [] { return codeSays("Integer d = 2;\nwhile (d > 0) {\n d = d;\n}\n"); },
         "message Line 4: the loop ran 1,000 passes without ending, so the run was stopped.",
         "message Línea 4: el bucle dio 1,000 vueltas sin terminar, así que se ha detenido la "
         "ejecución."},
        {"an answer taken", [] { return tracedStep(PrimeExercise, {"15"}, 2); },
         "Line 12: The answer is \"15\", so answer becomes \"15\"",
         "Línea 12: La respuesta es \"15\", así que answer pasa a valer \"15\""},
        {"a loop's test", [] { return tracedStep(PrimeExercise, {"15"}, 8); },
         "Line 30, pass 1: 15 % 2 = 1, so n % d != 0 is true: pass 1 begins",
         "Línea 30, vuelta 1: 15 % 2 = 1, así que n % d != 0 es true: empieza la vuelta 1"},
        {"the else block", [] { return tracedStep(PrimeExercise, {"15"}, 11); },
         "Line 34: d is 3, n is 15, so d == n is false: the else block runs",
         "Línea 34: d vale 3, n vale 15, así que d == n es false: se ejecuta el bloque else"},
        {"a line printed", [] { return tracedStep(PrimeExercise, {"15"}, 12); },
         "Line 37: Prints \"Number 15 is not a prime\"",
         "Línea 37: Escribe \"Number 15 is not a prime\""},
        {"the end", [] { return tracedStep(PrimeExercise, {"15"}, 14); },
         "Line 40: The exercise ends", "Línea 40: El ejercicio termina"},
        {"the loop's end row", [] { return lastRow(PrimeExercise, {"15"}); },
         "end | 15 | 3 | false | ", "fin | 15 | 3 | false | "},
        {"a pass stopped",
         [] {
             // The run breaks off in pass 2, so the last row is that unfinished pass, with the
             // word for stopped in a cell, and not an end row like the one in the entry before.
             return lastRow(SquareExercise, {"3", "46341"});
         },
         "2 | 46341 | stopped | ", "2 | 46341 | detenida | "},
    };
    // EXPECT and not ASSERT, so that one wrong sentence does not hide the others.
    for (const Sentence &s : sentences)
        EXPECT_EQ(s.say(), s.english) << s.name;
    ASSERT_TRUE(SetLanguage("es"));
    for (const Sentence &s : sentences)
        EXPECT_EQ(s.say(), s.spanish) << s.name;
    // The third round would catch a sentence that keeps its Spanish wording after the language has
    // changed back.
    SetLanguage("en");
    for (const Sentence &s : sentences)
        EXPECT_EQ(s.say(), s.english) << s.name << ", back in English";
}

// A prediction made in Spanish: its columns, the refusal, the summary and
// what a screen reader says for a cell.
TEST_F(TraceTextInSpanish, ChecksThePrimeTestOf15)
{
    ASSERT_TRUE(SetLanguage("es"));
    Prediction prime(PrimeExercise, {std::shared_ptr<const ExerciseCode>(), CodeOf(PrimeExercise)},
                     0, 1);
    EXPECT_EQ(prime.Columns(), (Lines{"Vuelta", "n", "d", "n % d != 0", "Salida"}));
    // GiveAnswers returns the reason for a refusal, or nullopt when it takes the answers. This
    // input holds only separators, so there is no answer in it.
    EXPECT_EQ(prime.GiveAnswers(" , "),
              "Escribe las respuestas, separadas por espacios o comas, o pulsa Nuevas respuestas.");
    // An ASSERT, because the table filled in below makes sense only once the answers are taken.
    ASSERT_EQ(prime.GiveAnswers("15"), std::nullopt);
    prime.AddRow();
    // For 15 the loop runs two passes: d is 2 and 15 % 2 is 1, so the test is true; then d is 3
    // and 15 % 3 is 0, so it is false. The second row says 4 for d on purpose, the only wrong
    // cell.
    const Lines rows[] = {{"15", "2", "true", ""}, {"15", "4", "false", ""}};
    // Column 0 holds the pass number and is not written by the student, hence c + 1. That leaves 2
    // rows of 4 cells, the 8 that the summary counts.
    for (std::size_t r = 0; r < 2; ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            prime.SetCell(r, c + 1, rows[r][c]);
    const CheckResult checked = *prime.Check();
    EXPECT_EQ(checked.summary, "7 de 8 casillas correctas. Vuelta 2, d: escribiste 4, era 3.");
    EXPECT_EQ(checked.rows[1].cells[0].spoken, "Vuelta 2");
    EXPECT_EQ(checked.rows[1].cells[2].spoken, "Vuelta 2, d: 4, mal, era 3");
    // The output cell was left empty, and that is right, since this pass prints nothing; it must
    // be read as empty and right, not as missing.
    EXPECT_EQ(checked.rows[0].cells[4].spoken, "Vuelta 1, Salida: vacía, bien");

    // Row 1, column 2 is d in the second pass. Checking again must count the corrected cell, so 7
    // of 8 becomes 8 of 8.
    prime.SetCell(1, 2, "3");
    EXPECT_EQ(prime.Check()->summary,
              "8 de 8 casillas correctas. La tabla coincide con la ejecución.");
}

// Each caption of the trace window has an access key of its own among those
// shown with it: the controls always there with those of watching a trace,
// or with those of predicting, which take the watching ones' place.
TEST_F(TraceTextInSpanish, GivesEachCaptionItsOwnAccessKey)
{
    using namespace trace_text;
    // These lists hold the captions in English, which Translate takes as its keys; they are
    // translated inside the loop, after the language is set.
    const std::vector<std::string_view> always{
        fileMenu, layout::viewMenu, exerciseLabel,           codeLabel, editCode, restore,
        run,      loopLabel,        prediction_text::predict};
    const std::vector<std::string_view> watching{
        stepsLabel, back, forward, startOfPass, endOfPass, endOfLoop, passLabel, goToPass, copy};
    const std::vector<std::string_view> predicting{
        prediction_text::answersLabel, prediction_text::newAnswers, prediction_text::check,
        prediction_text::showTrace, prediction_text::removeRow};
    // run is here and in the list of controls always shown. That is no clash, because the menu's
    // items are checked apart from the window's controls.
    const std::vector<std::string_view> fileItems{newCode, openCode, saveCode, saveCodeAs, run};
    const std::vector<std::string_view> unsavedAnswers{saveAnswer, dontSaveAnswer};
    const std::vector<std::string_view> viewItems{
        text_size::biggerCommand, text_size::smallerCommand, text_size::normalCommand};
    const std::vector<std::string_view> mainViewItems{layout::traceCommand, layout::languageMenu};

    // Each language places its own "&", so keys that are distinct in English say nothing about
    // Spanish.
    for (const char *language : {"en", "es"}) {
        ASSERT_TRUE(SetLanguage(language));
        const auto check = [&](const char *what,
                               std::vector<std::vector<std::string_view>> groups) {
            // A new set for each call: a letter may come back in another menu or window state, but
            // not among the captions checked together.
            std::set<char> keys;
            for (const auto &group : groups)
                for (std::string_view caption : group) {
                    const std::string_view shown = Translate(caption);
                    const char key = accessKey(shown);
                    // In the default C locale only the plain letters a to z pass, so an "&" before
                    // an accented letter, or at the end of a caption, fails here.
                    EXPECT_TRUE(std::isalpha((unsigned char)key)) << language << ": " << shown;
                    // insert reports false in second when the key is already in the set, so the
                    // message names the later of the two captions that clash.
                    EXPECT_TRUE(keys.insert(key).second)
                        << language << ", " << what << ": Alt+" << key << " again in " << shown;
                }
        };
        check("watching", {always, watching});
        check("predicting", {always, predicting});
        check("the File menu", {fileItems});
        // The two lists go into one call because their items share a menu and so must not share a
        // key.
        check("the View menu", {viewItems, mainViewItems});
        check("the main window's menu bar", {{layout::viewMenu, layout::helpMenu}});
        check("the question before unsaved changes go", {unsavedAnswers});
    }
}
