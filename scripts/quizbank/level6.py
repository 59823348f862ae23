"""Level 6 quizzes, stages 305 on (expert: precise, well-documented facts, as hard in Turkish as in
English).

Each quiz names its topic and level; make-quizzes orders them (topics take turns) after stage 304.
New quizzes go at the end of this file: the stages before it are fixed now that players have met
them.
"""

from .forms import F, T, mc, tf  # noqa: F401

QUIZZES = [
]
