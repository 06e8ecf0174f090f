// The classes of the interface's button, for Button and for the long tables that write their small
// buttons as plain elements (see books/rowButtons.ts).

export type ButtonVariant = 'action' | 'outline' | 'ghost' | 'destructive' | 'soft';
export type ButtonSize = 'sm' | 'md' | 'lg';

const looks: Record<ButtonVariant, string> = {
  action: 'btn-action',
  outline: 'border border-line2 bg-s1 text-fg hover:bg-s3',
  ghost: 'text-mute hover:bg-s3 hover:text-fg',
  destructive: 'bg-down text-on-down hover:opacity-90',
  soft: 'bg-primary/10 text-fg hover:bg-primary/15',
};
const sizes: Record<ButtonSize, string> = { sm: 'h-8 px-3 text-xs', md: 'h-10 px-4 text-sm', lg: 'h-12 px-5 text-base' };

export const buttonClass = (variant: ButtonVariant, size: ButtonSize, extra = '') =>
  `inline-flex items-center justify-center gap-2 rounded-control font-medium whitespace-nowrap transition-colors disabled:pointer-events-none disabled:opacity-50 ${looks[variant]} ${sizes[size]} ${extra}`;
