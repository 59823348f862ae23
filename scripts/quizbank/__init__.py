"""The quizzes of scripts/make-quizzes from stage 153 on, one file per difficulty level."""
