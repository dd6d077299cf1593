// Every exercise the program offers, one row each: the button that runs it
// and its caption, its procedure, and the source file it is written in,
// which the loop trace shows. A new exercise is one row here and its file.
#pragma once

#include "exercise_sources.h"
#include "exercises.h"
#include "translation.h"

#include <array>
#include <string_view>

namespace tarvelo {

struct ExerciseEntry {
    std::string_view button; // the control's name
    std::string_view caption; // English: Translate it where it is shown
    std::string_view procedure; // as the code names it
    Exercise run;
    std::string_view sourceFile;
    std::string_view source; // the file's text, built into the program
};

// In the order of the buttons.
inline constexpr std::array<ExerciseEntry, 5> exerciseRegistry{{
    {"cmdEj1", N_("1: Prime"), "PrimeExercise", PrimeExercise, "prime_exercise.cpp",
     embedded::prime_exercise},
    {"cmdEj2", N_("2: Square"), "SquareExercise", SquareExercise, "square_exercise.cpp",
     embedded::square_exercise},
    {"cmdEj3", N_("3: Add even"), "EvenSumExercise", EvenSumExercise, "even_sum_exercise.cpp",
     embedded::even_sum_exercise},
    {"cmdEj4", N_("4: Mutiplying table"), "TableExercise", TableExercise, "table_exercise.cpp",
     embedded::table_exercise},
    {"cmdEj5", N_("5: Number of digits"), "DigitsExercise", DigitsExercise, "digits_exercise.cpp",
     embedded::digits_exercise},
}};

// The row of the exercise that the button named `button` runs, or of
// `exercise`; nullptr for Quit, the panel, or a procedure that is none of them.
const ExerciseEntry *EntryFor(std::string_view button);
const ExerciseEntry *EntryFor(Exercise exercise);

} // namespace tarvelo
